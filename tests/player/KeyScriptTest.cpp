// The key script of headless runs.
#include "player/KeyScript.h"

#include <gtest/gtest.h>

using namespace lumi::player;

TEST(KeyScript, ParsesNamesAndTimesSortedByTime) {
    QString error;
    // The entries arrive out of order, one after a space. Sorted by time they run 100 Menu:Back,
    // 200 GoTo:7, 300 GoTo:Cancel, 400 NumPad1, 4000 Right, 9000 Space, 9500 Esc.
    const auto script = parseKeyScript(
        "9000:Space,4000:Right, 9500:Esc,100:Menu:Back,200:GoTo:7,300:GoTo:Cancel,400:NumPad1", error);
    ASSERT_TRUE(script) << error.toStdString();
    ASSERT_EQ(script->size(), 7u);
    EXPECT_EQ((*script)[0].ms, 100);
    EXPECT_EQ((*script)[0].kind, ScriptedInput::Kind::Menu);
    EXPECT_EQ((*script)[0].menu, MenuCommand::Back);
    EXPECT_EQ((*script)[1].kind, ScriptedInput::Kind::GoTo);
    EXPECT_EQ((*script)[1].key, 7);
    EXPECT_EQ((*script)[2].kind, ScriptedInput::Kind::GoToCancel);
    EXPECT_EQ((*script)[3].key, vk::Numpad1);
    EXPECT_EQ((*script)[4].key, vk::Right);
    EXPECT_EQ((*script)[6].key, vk::Escape);
    // Refused in turn: no time, a time that is not a number, an unknown name, a GoTo target that
    // is not a number, and a negative time.
    for (const char* bad : {"Right", "x:Right", "100:Sideways", "100:GoTo:x", "-5:Esc"})
        EXPECT_FALSE(parseKeyScript(bad, error)) << bad;
}
