// Properties every effect of this family keeps, for one and two passes, forward and reversed, hard and
// soft edges: the last frame is the new picture exactly, nothing outside the transition rectangle ever
// changes, and the unit counts follow the geometry.
#include "TransitionTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>

namespace lumi::transitions {
namespace {

using namespace show;

struct PropertyCase {
    const char* name;
    quint8 number;
    int smoothing;
    TTEPassSettingType passes;
    bool reversed;
    bool pass2Reversed;
    int units; // of a pass over the 52 x 38 rectangle; 0: not checked
    TTEEffectDirection direction = tedNone;
    quint16 blockSize = 100;
};

class EffectProperties : public ::testing::TestWithParam<PropertyCase> {};

TEST_P(EffectProperties, EndOnTheNewPictureAndStayInsideTheRectangle) {
    const PropertyCase c = GetParam();
    test::VirtualClockScope clock;
    const QImage old = test::oldPicture(70, 50), next = test::newPicture(70, 50);
    const QRect rect(9, 5, 52, 38);
    TSlide slide; // not in a show: no predecessor, only its focus rectangle matters
    slide.ScreenFocusRect = TRectI{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
    TTransition& transition = slide.Transition;
    transition.TransitionNumber = c.number;
    transition.Smoothing = quint8(c.smoothing);
    transition.PassSetting = c.passes;
    transition.Reversed = c.reversed;
    transition.Pass2Reversed = c.pass2Reversed;
    transition.Pass2SolidColor = 0x336699;
    transition.Milliseconds = 900;
    transition.Direction = c.direction;
    transition.BlockWidth = transition.BlockHeight = c.blockSize;

    const test::RecordedRun run = test::recordRun(transition, old, next, 1000000 / 60, &slide);
    ASSERT_GE(run.frames.size(), c.units == 1 ? 1u : 3u) << c.name;
    const QRegion outside = QRegion(old.rect()) - rect;
    for (const auto& frame : run.frames)
        for (const QRect& r : outside)
            ASSERT_EQ(test::differingPixels(frame.screen, old, r), 0) << c.name << " at " << frame.timeUs;
    EXPECT_EQ(run.frames.back().screen, run.finalScreen);
    EXPECT_EQ(test::differingPixels(run.frames.back().screen, next, rect), 0) << c.name;
    for (const auto& r : outside)
        EXPECT_EQ(test::differingPixels(run.finalScreen, old, r), 0);
    // The cut (one unit) always runs one pass.
    const bool twoPasses = c.passes == teTwoPasses && c.units != 1;
    bool sawSecondPass = false;
    for (const auto& frame : run.frames) {
        sawSecondPass |= frame.info.pass == 2;
        if (c.units) {
            EXPECT_EQ(frame.info.units, c.units) << c.name;
        }
        if (frame.info.pass == 1 && twoPasses && frame.info.position == frame.info.units) {
            EXPECT_EQ(frame.screen.pixel(rect.topLeft()), qRgb(0x99, 0x66, 0x33)) << c.name; // the solid colour
        }
    }
    EXPECT_EQ(sawSecondPass, twoPasses) << c.name;
    // The run ends about when it should: one frame past its time at most (plus a frame per pass end).
    EXPECT_LE(run.endUs - run.startUs, 900000 + 3 * 16667) << c.name;
}

// Circle units over 52 x 38: centre round(sqrt(26^2 + 19^2)) + 1 = 33, corner round(sqrt(52^2 + 38^2)) + 1 = 65,
// left edge round(sqrt(52^2 + 19^2)) + 1 = 56; smoothing adds 255 div step - 1. Fuse: 8 units, 64 for the
// spirals; push down: the height; drip left: the width; waterfall down: 4/5 of the height.
INSTANTIATE_TEST_SUITE_P(
    Family, EffectProperties,
    ::testing::Values(PropertyCase{"blend", 0, 0, teOnePass, false, false, 255},
                      PropertyCase{"blend two passes", 0, 0, teTwoPasses, false, true, 255},
                      PropertyCase{"cut", 55, 0, teTwoPasses, false, false, 1},
                      PropertyCase{"circle centre", 23, 0, teOnePass, false, false, 33},
                      PropertyCase{"circle centre reversed", 23, 0, teOnePass, true, false, 33},
                      PropertyCase{"circle centre soft", 23, 2, teOnePass, false, false, 33 + 14},
                      PropertyCase{"circle shrinking soft reversed", 24, 5, teOnePass, true, false, 33 + 84},
                      PropertyCase{"circle corner two passes", 26, 0, teTwoPasses, false, true, 65},
                      PropertyCase{"circle corner soft two passes", 31, 3, teTwoPasses, true, true, 65 + 30},
                      PropertyCase{"circle edge", 35, 0, teOnePass, false, false, 56},
                      PropertyCase{"circle edge soft reversed", 39, 1, teTwoPasses, true, false, 0},
                      PropertyCase{"circle random", 1 + 21, 4, teTwoPasses, false, true, 0},
                      PropertyCase{"diagonal meeting two passes", 50, 0, teTwoPasses, true, true, 89},
                      PropertyCase{"diagonal soft", 45, 3, teOnePass, true, false, 89 + 30},
                      PropertyCase{"diagonal random", 43, 2, teTwoPasses, false, true, 0},
                      PropertyCase{"radial centre reversed", 72, 0, teOnePass, true, false, 188},
                      PropertyCase{"radial edge pair soft two passes", 110, 2, teTwoPasses, false, true, 74 + 14},
                      PropertyCase{"radial corner pair", 137, 0, teTwoPasses, true, false, 94},
                      PropertyCase{"interlaced combs soft", 153, 1, teOnePass, false, false, 19 + 7},
                      PropertyCase{"interlaced outlines two passes", 163, 0, teTwoPasses, false, true, 19},
                      PropertyCase{"interlaced random", 152, 0, teOnePass, false, false, 0},
                      // Slide and roll go down by default; the pan runs over the whole control,
                      // clipped to the focus, for the width of its picture (the control's here).
                      PropertyCase{"slide", 150, 0, teOnePass, false, false, 38},
                      PropertyCase{"slide reversed two passes", 150, 0, teTwoPasses, true, true, 38},
                      PropertyCase{"roll two passes", 164, 0, teTwoPasses, false, true, 39},
                      PropertyCase{"pan in", 166, 0, teOnePass, false, false, 70},
                      PropertyCase{"pan pushing", 167, 0, teOnePass, false, false, 70},
                      PropertyCase{"fuse rows two passes", 58, 0, teTwoPasses, false, true, 8},
                      PropertyCase{"fuse spiral reversed", 64, 0, teOnePass, true, false, 64},
                      PropertyCase{"push two passes", 70, 0, teTwoPasses, true, true, 38},
                      PropertyCase{"drip", 54, 0, teOnePass, true, false, 52},
                      PropertyCase{"waterfall two passes", 165, 0, teTwoPasses, false, true, 30},
                      // wipes: the band (raised to 8) plus the side; corners W + H or the larger side
                      PropertyCase{"wipe right", 151, 0, teOnePass, false, false, 60},
                      PropertyCase{"wipe two passes reversed", 151, 0, teTwoPasses, true, true, 60},
                      PropertyCase{"wipe up", 151, 0, teTwoPasses, false, false, 46, tedUp},
                      PropertyCase{"wipe corner", 151, 0, teOnePass, false, false, 90, tedDownRight},
                      PropertyCase{"wipe in reversed", 151, 0, teTwoPasses, true, true, 26, tedIn},
                      // blocks of 8 pixels: round(6.5) x round(4.75) = 6 x 5
                      PropertyCase{"blocks sweep two passes", 4, 0, teTwoPasses, false, true, 30, tedNone, 8},
                      PropertyCase{"blocks random", 1, 0, teTwoPasses, false, false, 0, tedNone, 8}),
    [](const ::testing::TestParamInfo<PropertyCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// An abort at the first chance still ends every effect on the new picture, in one frame.
TEST(EffectAbort, AtTheFirstFrameEndsOnTheNewPicture) {
    struct Case {
        quint8 number;
        int smoothing;
    };
    for (const Case c : {Case{0, 0}, Case{23, 0}, Case{31, 3}, Case{170, 0}}) {
        test::VirtualClockScope clock;
        const QImage old = test::oldPicture(40, 30), next = test::newPicture(40, 30);
        TTransition transition;
        transition.TransitionNumber = c.number;
        transition.Smoothing = quint8(c.smoothing);
        const test::RecordedRun run =
            test::recordRun(transition, old, next, 1000000 / 60, nullptr, [] { return true; });
        ASSERT_EQ(run.frames.size(), 1u) << int(c.number);
        EXPECT_EQ(run.frames.back().screen, next) << int(c.number);
        EXPECT_EQ(run.finalScreen, next) << int(c.number);
    }
}

} // namespace
} // namespace lumi::transitions
