// The diagonal: unit counts, and the lines each sweep reveals frame by frame (hard and soft, fronts
// meeting and leaving the middle, reversed). Its catalogue rows run in CatalogueRowsTest.
#include "TransitionTestSupport.h"

#include "transitions/Diagonal.h"

#include <gtest/gtest.h>

namespace lumi::transitions {
namespace {

using namespace show;

TEST(Diagonal, UnitsAreOneLinePerDiagonal) {
    EXPECT_EQ(test::maskedUnits<TDiagonalTransition>(1, 1, 0, 640, 480), 1119);
    EXPECT_EQ(test::maskedUnits<TDiagonalTransition>(2, 3, 0, 640, 480), 1119);
    EXPECT_EQ(test::maskedUnits<TDiagonalTransition>(1, 2, 1, 640, 480), 1119 + 7); // the soft edge's ramp
    EXPECT_EQ(test::maskedUnits<TDiagonalTransition>(2, 1, 3, 640, 480), 1119);     // two sweeps keep hard edges
    EXPECT_EQ(test::maskedUnits<TDiagonalTransition>(1, 4, 0, 1, 1), 1);
}

TEST(Diagonal, ReversalSwapsTheSweeps) {
    const TDiagonalTransition d;
    const std::pair<int, int> style1[] = {{1, 2}, {2, 1}, {3, 4}, {4, 3}};
    const std::pair<int, int> style2[] = {{1, 3}, {3, 1}, {2, 4}, {4, 2}};
    for (const auto& [from, to] : style1)
        EXPECT_EQ(d.ReverseSubStyle(1, from), to);
    for (const auto& [from, to] : style2)
        EXPECT_EQ(d.ReverseSubStyle(2, from), to);
}

// The position at which the pixel's line is revealed, computed from the sweeps' geometry: falling
// lines are numbered k = x + y + 1 from the top-left corner, rising lines k = x - y + h from the
// bottom-left corner.
int revealUnit(int style, int sub, int x, int y, int w, int h) {
    const int units = w + h - 1;
    const bool rising = style == 1 ? sub >= 3 : sub % 2 == 0;
    const int k = rising ? x - y + h : x + y + 1;
    if (style == 1)
        return sub % 2 ? k : units + 1 - k;
    // Two half-speed sweeps: the first has drawn line k by position 2k - 1, the second (from the far
    // end) by 2(units + 1 - k).
    const int forward = std::min(2 * k - 1, 2 * (units + 1 - k));
    return sub <= 2 ? forward : units + 1 - forward; // 3 and 4 run 1 and 2 backwards in time
}

struct FrameCase {
    int style, subStyle;
    bool reversed;
    int smoothing;
    int milliseconds; // 0: every unit is a frame
};

class DiagonalFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(DiagonalFrames, EveryFrameShowsTheLinesOfItsPosition) {
    const FrameCase c = GetParam();
    test::VirtualClockScope clock;
    constexpr int W = 23, H = 17;
    const QImage old = test::oldPicture(W, H), next = test::newPicture(W, H);
    TTransition transition;
    transition.TransitionNumber = findCatalogueNumber(ttDiagonal, c.style, c.subStyle);
    transition.Reversed = c.reversed;
    transition.Smoothing = quint8(c.smoothing);
    transition.Milliseconds = c.milliseconds;
    const test::RecordedRun run = test::recordRun(transition, old, next);
    ASSERT_EQ(run.description, "Diagonal");
    const int sub = c.reversed ? TDiagonalTransition().ReverseSubStyle(c.style, c.subStyle) : c.subStyle;
    EXPECT_EQ(run.style, std::make_pair(c.style, sub));
    ASSERT_GE(run.frames.size(), 3u);
    const int soft = c.style == 1 ? c.smoothing : 0;
    EXPECT_EQ(run.frames.front().info.units, W + H - 1 + test::GreyRamp(soft).extraUnits());
    test::expectFramesFollowReveal(
        run, old, next, [&](int x, int y) { return revealUnit(c.style, sub, x, y, W, H); }, soft);
}

INSTANTIATE_TEST_SUITE_P(Sweeps, DiagonalFrames,
                         ::testing::Values(FrameCase{1, 1, false, 0, 0}, FrameCase{1, 2, false, 0, 500},
                                           FrameCase{1, 3, false, 0, 0}, FrameCase{1, 4, true, 0, 400},
                                           FrameCase{2, 1, false, 0, 0}, FrameCase{2, 2, false, 0, 300},
                                           FrameCase{2, 3, false, 0, 0}, FrameCase{2, 1, true, 0, 350},
                                           FrameCase{2, 4, false, 0, 450}, FrameCase{2, 2, false, 3, 400},
                                           FrameCase{1, 1, false, 2, 0}, FrameCase{1, 4, false, 5, 500},
                                           FrameCase{1, 2, true, 1, 300}));

// Line 1 of the top-left sweep is the corner pixel alone, the last line the opposite corner.
TEST(Diagonal, FirstAndLastLinesAreTheCorners) {
    test::VirtualClockScope clock;
    constexpr int W = 64, H = 48;
    TTransition transition;
    transition.TransitionNumber = findCatalogueNumber(ttDiagonal, 1, 1);
    transition.Milliseconds = 0;
    const QImage old = test::oldPicture(W, H), next = test::newPicture(W, H);
    const test::RecordedRun run = test::recordRun(transition, old, next);
    ASSERT_EQ(run.frames.size(), size_t(W + H - 1));
    EXPECT_EQ(test::differingPixels(run.frames[0].screen, old, old.rect()), 1);
    EXPECT_EQ(run.frames[0].screen.pixel(0, 0), next.pixel(0, 0));
    const QImage& last = run.frames[W + H - 3].screen; // the last position before the final copy
    EXPECT_EQ(test::differingPixels(last, next, next.rect()), 1);
    EXPECT_EQ(last.pixel(W - 1, H - 1), old.pixel(W - 1, H - 1));
}

} // namespace
} // namespace lumi::transitions
