// The drip: every frame of every direction against the revealed part of the new picture and the
// streaks of its leading line over the rest; one pass only.
#include "TransitionTestSupport.h"

#include "transitions/Drip.h"

#include <gtest/gtest.h>

namespace lumi::transitions {
namespace {

using namespace show;

struct DripCase {
    TTEEffectDirection direction;
    bool reversed;
    TTEEffectDirection runs; // the effective direction
    int milliseconds;
};

// The frame at position p, the previous frame at q: the new picture up to p from the starting edge,
// and beyond it the line where this frame's band begins (column or row q from that edge) repeated.
QRgb dripped(const QImage& next, TTEEffectDirection d, int p, int q, int x, int y) {
    const int w = next.width(), h = next.height();
    switch (d) {
    case tedRight: // from the right edge; the streak is the band's left column, w - p
        return x >= w - p ? next.pixel(x, y) : next.pixel(w - p, y);
    case tedLeft: // from the left edge; the band's left column is q
        return x < p ? next.pixel(x, y) : next.pixel(q, y);
    case tedDown: // from the bottom edge; the band's top row is h - p
        return y >= h - p ? next.pixel(x, y) : next.pixel(x, h - p);
    default: // from the top edge; the band's top row is q
        return y < p ? next.pixel(x, y) : next.pixel(x, q);
    }
}

class DripFrames : public ::testing::TestWithParam<DripCase> {};

TEST_P(DripFrames, EveryFrameShowsTheRevealAndTheStreaks) {
    const DripCase c = GetParam();
    test::VirtualClockScope clock;
    constexpr int W = 19, H = 12;
    const QImage old = test::oldPicture(W, H), next = test::newPicture(W, H);
    TTransition transition;
    transition.TransitionNumber = findCatalogueNumber(ttDrip, 0, 0);
    transition.Direction = c.direction;
    transition.Reversed = c.reversed;
    transition.Milliseconds = c.milliseconds;
    transition.PassSetting = teTwoPasses; // refused: the drip runs one pass
    const test::RecordedRun run = test::recordRun(transition, old, next);
    ASSERT_EQ(run.description, "Drip");
    ASSERT_GE(run.frames.size(), 3u);
    for (const test::PresentedFrame& frame : run.frames) {
        EXPECT_EQ(frame.info.pass, 1);
        EXPECT_EQ(frame.info.units, isHorizontal(c.runs) ? W : H);
        const int p = frame.info.position, q = p - frame.info.step;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(frame.screen.pixel(x, y),
                          p >= frame.info.units ? next.pixel(x, y) : dripped(next, c.runs, p, q, x, y))
                    << "position " << p << " after " << q << " at " << x << "," << y;
    }
    EXPECT_EQ(run.finalScreen, next);
}

// tedNone is refused and leaves the drip's own direction, left.
INSTANTIATE_TEST_SUITE_P(
    Directions, DripFrames,
    ::testing::Values(DripCase{tedRight, false, tedRight, 0}, DripCase{tedLeft, false, tedLeft, 300},
                      DripCase{tedDown, false, tedDown, 0}, DripCase{tedUp, false, tedUp, 250},
                      DripCase{tedLeft, true, tedRight, 200}, DripCase{tedDown, true, tedUp, 0},
                      DripCase{tedNone, false, tedLeft, 0}, DripCase{tedIn, false, tedLeft, 0}));

TEST(Drip, SixHundredFortyPixelsRunSixHundredFortyUnitsAndNoOldPixelOutlivesTheFirstFrame) {
    test::VirtualClockScope clock;
    const QImage old = test::oldPicture(640, 4), next = test::newPicture(640, 4);
    TTransition transition;
    transition.TransitionNumber = findCatalogueNumber(ttDrip, 0, 0);
    transition.Milliseconds = 1000;
    const test::RecordedRun run = test::recordRun(transition, old, next);
    ASSERT_GE(run.frames.size(), 3u);
    for (const test::PresentedFrame& frame : run.frames) {
        EXPECT_EQ(frame.info.units, 640);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 640; ++x)
                ASSERT_NE(frame.screen.pixel(x, y), old.pixel(x, y)) << x << "," << y;
    }
}

} // namespace
} // namespace lumi::transitions
