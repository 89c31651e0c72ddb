// The interlaced lines: the orders rows and columns are revealed in, unit counts with and without
// smoothing, the outlines closing in and opening out, and every frame against those orders. Its
// catalogue rows run in CatalogueRowsTest.
#include "TransitionTestSupport.h"

#include "transitions/Interlaced.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace lumi::transitions {
namespace {

using namespace show;

// Each case gives the expected unit count: one per line along the sub-style's axis, or one per
// outline. For example, sub-style 1 on 640 x 480 counts its 480 rows and sub-style 2 its 640
// columns. Smoothing on sub-styles 1 and 2 pairs lines, so 480 rows become 240, with 7 units added
// at smoothing 1 and 14 at smoothing 2. Sub-style 3 is not paired: 480 + 7. Outlines number half
// the smaller side, 40 for 100 x 80, and are halved again with smoothing.
TEST(Interlaced, UnitsCountLinesOrOutlines) {
    struct Case {
        int style, sub, smoothing, w, h, units;
    };
    const Case cases[] = {
        {1, 1, 0, 640, 480, 480}, {1, 2, 0, 640, 480, 640},       {1, 8, 0, 640, 480, 480},
        {1, 9, 0, 640, 480, 640}, {1, 1, 1, 640, 480, 240 + 7},   {1, 2, 2, 641, 480, 320 + 14},
        {1, 3, 1, 640, 480, 487}, {2, 1, 0, 100, 80, 40},         {2, 1, 0, 80, 101, 40},
        {2, 1, 1, 100, 80, 20 + 7}, {2, 1, 0, 1, 1, 1},          {1, 2, 0, 1, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(test::maskedUnits<TInterlacedTransition>(c.style, c.sub, c.smoothing, c.w, c.h), c.units)
            << c.style << "/" << c.sub << " smoothing " << c.smoothing << " " << c.w << "x" << c.h;
}

// Each frame of a full-speed run reveals one more line; the final copy reveals the last.
std::vector<int> revealedLines(int subStyle, bool columns) {
    test::VirtualClockScope clock;
    // Five lines along the tested axis, with three across, keep the run short while still showing
    // each line's place.
    const QSize size = columns ? QSize(5, 3) : QSize(3, 5);
    const QImage old = test::oldPicture(size.width(), size.height());
    TTransition transition;
    transition.TransitionNumber = findCatalogueNumber(ttInterlaced, 1, subStyle);
    transition.Milliseconds = 0;
    const test::RecordedRun run = test::recordRun(transition, old, test::newPicture(size.width(), size.height()));
    const std::vector<int> at = test::revealPositions(run, old);
    std::vector<int> order(5);
    for (int line = 0; line < 5; ++line)
        order[size_t(at[size_t(columns ? line : line * size.width())]) - 1] = line;
    return order;
}

TEST(Interlaced, LinesOfAFiveLineFrameComeInTheirOrder) {
    struct Case {
        int rows, columns;
        std::vector<int> order;
    };
    const Case cases[] = {
        {1, 2, {3, 0, 1, 2, 4}}, {3, 5, {0, 2, 4, 3, 1}}, {4, 6, {3, 1, 0, 2, 4}},
        {7, 9, {0, 2, 4, 1, 3}}, {8, 10, {3, 1, 4, 2, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(revealedLines(c.rows, false), c.order) << "rows, sub-style " << c.rows;
        EXPECT_EQ(revealedLines(c.columns, true), c.order) << "columns, sub-style " << c.columns;
    }
}

TEST(Interlaced, ReversalSwapsTheOneSidedOrders) {
    const TInterlacedTransition lines;
    // Sub-styles 1 and 2 map to themselves, while 3 and 4, 5 and 6, 7 and 8, and 9 and 10 swap.
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {3, 4}, {4, 3}, {5, 6}, {8, 7}, {9, 10}, {10, 9}};
    for (const auto& [from, to] : cases)
        EXPECT_EQ(lines.ReverseSubStyle(1, from), to);
    EXPECT_EQ(lines.ReverseSubStyle(2, 1), 1);
}

// The inset of a pixel: its distance from the nearest edge.
int insetOf(int x, int y, int w, int h) { return std::min({x, y, w - 1 - x, h - 1 - y}); }

// Unit j (0-based) draws inset j when j is even and limit - j when odd.
int outlineUnit(int inset, int limit, int smoothing) {
    // Worked with limit 40: inset 2 gives j = 2 and unit 3, while inset 3 gives j = 37 and unit
    // 38. Even insets therefore come in from the edge and odd ones count back from the middle.
    const int j = inset % 2 == 0 ? inset : limit - inset;
    return smoothing ? j / 2 + 1 : j + 1;
}

TEST(Interlaced, OutlinesCoverEveryInsetOnce) {
    test::VirtualClockScope clock;
    constexpr int W = 100, H = 80;
    const QImage old = test::oldPicture(W, H), next = test::newPicture(W, H);
    TTransition transition;
    transition.TransitionNumber = findCatalogueNumber(ttInterlaced, 2, 1);
    transition.Milliseconds = 0;
    const test::RecordedRun run = test::recordRun(transition, old, next);
    // At zero milliseconds each of the 40 outlines of 100 x 80 takes one frame.
    ASSERT_EQ(run.frames.size(), 40u);
    // Each frame shows exactly one more outline than the frame before it.
    std::set<int> insets;
    for (size_t i = 0; i < run.frames.size(); ++i) {
        // The first frame is compared with the old picture, and each later frame with the one
        // before it.
        const QImage& before = i ? run.frames[i - 1].screen : old;
        std::set<int> fresh;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (run.frames[i].screen.pixel(x, y) != before.pixel(x, y))
                    fresh.insert(insetOf(x, y, W, H));
        ASSERT_EQ(fresh.size(), 1u) << "frame " << i;
        EXPECT_TRUE(insets.insert(*fresh.begin()).second) << "inset " << *fresh.begin() << " twice";
    }
    EXPECT_EQ(insets.size(), 40u);
    // Insets run from 0 to 39, with 39 being half the 80-pixel height less one.
    EXPECT_EQ(*insets.rbegin(), 39);
    test::expectFramesFollowReveal(run, old, next, [](int x, int y) { return outlineUnit(insetOf(x, y, W, H), 40, 0); }, 0);
}

struct FrameCase {
    int style, subStyle, smoothing, milliseconds;
};

class InterlacedFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(InterlacedFrames, EveryFrameShowsTheLinesOfItsPosition) {
    const FrameCase c = GetParam();
    test::VirtualClockScope clock;
    constexpr int W = 21, H = 15;
    const QImage old = test::oldPicture(W, H), next = test::newPicture(W, H);
    TTransition transition;
    transition.TransitionNumber = findCatalogueNumber(ttInterlaced, c.style, c.subStyle);
    transition.Smoothing = quint8(c.smoothing);
    transition.Milliseconds = c.milliseconds;
    const test::RecordedRun run = test::recordRun(transition, old, next);
    ASSERT_EQ(run.description, "Interlaced");
    ASSERT_GE(run.frames.size(), 3u);
    std::function<int(int, int)> unit;
    if (c.style == 2) {
        // The limit is one more than the largest odd inset, so odd insets count down to unit 2.
        // Here H = 15 is the smaller side and the insets run 0..7, so (H - 1) / 2 = 7 is odd and
        // the limit is 8. With H = 13 the largest odd inset would be 5, giving a limit of 6.
        const int limit = 1 + ((H - 1) / 2 % 2 ? (H - 1) / 2 : (H - 1) / 2 - 1);
        unit = [&, limit](int x, int y) { return outlineUnit(insetOf(x, y, W, H), limit, c.smoothing); };
    } else {
        // These are the column sub-styles, the same ones paired with rows in the order test above.
        const bool columns = c.subStyle == 2 || c.subStyle == 5 || c.subStyle == 6 || c.subStyle >= 9;
        const std::vector<int> order = TInterlacedTransition::lineOrder(c.subStyle, columns ? W : H);
        const int count = int(order.size());
        // Pairing applies only to sub-styles 1 and 2 with smoothing, matching the unit counts
        // checked earlier.
        const bool paired = c.smoothing && c.subStyle <= 2;
        unit = [=](int x, int y) {
            // A line's place is its index in the reveal order.
            const int place = int(std::find(order.begin(), order.end(), columns ? x : y) - order.begin());
            // Two lines a unit when paired; the last unit takes an odd line left over.
            return paired ? std::min(place / 2 + 1, count / 2) : place + 1;
        };
    }
    test::expectFramesFollowReveal(run, old, next, unit, c.smoothing);
}

INSTANTIATE_TEST_SUITE_P(Orders, InterlacedFrames,
                         ::testing::Values(FrameCase{1, 1, 0, 0}, FrameCase{1, 2, 0, 400}, FrameCase{1, 3, 0, 300},
                                           FrameCase{1, 6, 0, 0}, FrameCase{1, 7, 0, 500}, FrameCase{1, 10, 0, 250},
                                           FrameCase{1, 1, 2, 0}, FrameCase{1, 2, 1, 400}, FrameCase{1, 8, 3, 300},
                                           FrameCase{2, 1, 0, 300}, FrameCase{2, 1, 2, 0}, FrameCase{2, 1, 1, 400}));

TEST(Interlaced, LineOrderHoldsEveryLineOnce) {
    for (int sub = 1; sub <= 10; ++sub)
        for (const int count : {1, 2, 5, 6, 480}) {
            std::vector<int> order = TInterlacedTransition::lineOrder(sub, count);
            // Sorting turns the check into a permutation test: every line from 0 to count - 1
            // appears exactly once.
            std::sort(order.begin(), order.end());
            std::vector<int> all(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i)
                all[size_t(i)] = i;
            EXPECT_EQ(order, all) << sub << " " << count;
        }
}

} // namespace
} // namespace lumi::transitions
