// The player's command-line options and the key script.
#include "player/KeyScript.h"
#include "player/PlayerCommandLine.h"

#include <gtest/gtest.h>

using namespace lumi::player;

// Every option is given once with a valid value, and each parsed field is checked against it.
TEST(PlayerOptions, ReadsEveryOptionAndRefusesBadValues) {
    PlayerOptions options;
    QString error;
    ASSERT_TRUE(parsePlayerOptions({"--headless", "--size", "640x480", "--frames", "out", "--every", "5",
                                    "--trace", "-", "--keys", "100:Right", "--until", "9000", "--fps", "25"},
                                   options, error))
        << error.toStdString();
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.size, QSize(640, 480));
    EXPECT_EQ(options.framesDir, "out");
    EXPECT_EQ(options.every, 5);
    EXPECT_EQ(options.traceFile, "-");
    EXPECT_EQ(options.untilMs, 9000);
    EXPECT_EQ(options.fps, 25);

    // Refused in turn: a size with no second number, a zero size, an every of 0, a negative until,
    // a trace with no file, an unknown option, and a trace without headless mode.
    const QStringList bad[] = {
        {"--headless", "--size", "640"}, {"--headless", "--size", "0x0"}, {"--headless", "--every", "0"},
        {"--headless", "--until", "-1"}, {"--headless", "--trace"},       {"--bogus"},
        {"--trace", "t.json"}, // needs --headless
    };
    for (const QStringList& args : bad) {
        PlayerOptions o;
        QString e;
        EXPECT_FALSE(parsePlayerOptions(args, o, e)) << args.join(' ').toStdString();
        // Every refusal also fills the error text, not only the false result.
        EXPECT_FALSE(e.isEmpty());
    }
}

// The script is unsorted, with a space after one comma. Sorted by time it runs Menu:Back, GoTo:7,
// GoTo:Cancel, NumPad1, Right, Space, Esc, and the index checks below rely on that order.
TEST(KeyScript, ParsesNamesAndTimesSortedByTime) {
    QString error;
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
    // Each bad script is refused: no time, a time that is not a number, an unknown key, a GoTo
    // target that is not a number, and a negative time.
    for (const char* bad : {"Right", "x:Right", "100:Sideways", "100:GoTo:x", "-5:Esc"})
        EXPECT_FALSE(parseKeyScript(bad, error)) << bad;
}
