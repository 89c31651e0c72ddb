// The radial sweeps: unit counts from the border walk, where the hands start and which way they turn,
// that some unit's slice holds every pixel (hard and soft edges, one to four hands), and that frames
// skipping units show exactly what a unit-by-unit run shows. Its catalogue rows run in
// CatalogueRowsTest.
#include "TransitionTestSupport.h"

#include "transitions/Radial.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lumi::transitions {
namespace {

using namespace show;

// On 640 x 480 the walk has W' = 641, H' = 481 and P = 2248 positions; smoothing 1 adds 7 units.
TEST(Radial, UnitsFollowTheBorderWalk) {
    struct Case {
        int style, sub, smoothing, units;
    };
    const Case cases[] = {
        {1, 1, 0, 2248},     {1, 2, 1, 2248 + 7}, {2, 1, 0, 2248},     {2, 6, 1, 1124 + 7}, {3, 1, 0, 562},
        {3, 4, 1, 562 + 7},  {3, 5, 1, 563 + 7},  {4, 1, 0, 1767},     {4, 8, 0, 1607},     {5, 1, 0, 1767},
        {5, 3, 1, 883 + 7},  {5, 9, 0, 1607},     {5, 16, 1, 803 + 7}, {6, 1, 0, 1124},     {6, 8, 1, 1124 + 7},
        {7, 3, 0, 1124},     {7, 3, 1, 562 + 7},  {7, 16, 0, 1124},
    };
    for (const Case& c : cases)
        EXPECT_EQ(test::maskedUnits<TRadialTransition>(c.style, c.sub, c.smoothing, 640, 480), c.units)
            << "style " << c.style << "/" << c.sub << " smoothing " << c.smoothing;
    EXPECT_EQ(test::maskedUnits<TRadialTransition>(1, 1, 0, 1, 1), 8); // a 1 x 1 frame still has a walk round it
}

TEST(Radial, SubStylesAndReversal) {
    const TRadialTransition radial;
    for (int style = 1; style <= 7; ++style) {
        const int count = radial.SubStyleCount(style);
        EXPECT_EQ(count, style == 5 || style == 7 ? 16 : 8);
        for (int sub = 1; sub <= count; ++sub)
            EXPECT_EQ(radial.ReverseSubStyle(style, sub), sub % 2 ? sub + 1 : sub - 1);
    }
    TRadialTransition reversed;
    reversed.Reversed = true;
    EXPECT_EQ(reversed.effectiveSubStyle(), 2); // the 12 o'clock hand turning counter-clockwise
}

constexpr int W = 37, H = 26; // odd width, even height: the walk's rounding shows on one side only

struct SweepRun {
    test::RecordedRun run;
    std::vector<int> revealed; // per pixel, the position of the first frame that shows it changed
    int units;
};

// A run with one frame per unit from black to white, so that the first touch of the ramp shows too;
// pixels of the last unit show only in the final copy.
SweepRun unitByUnit(int style, int sub, int smoothing) {
    QImage black(W, H, QImage::Format_RGB32), white(W, H, QImage::Format_RGB32);
    black.fill(Qt::black);
    white.fill(Qt::white);
    TTransition transition;
    transition.TransitionNumber = findCatalogueNumber(ttRadial, style, sub);
    transition.Smoothing = quint8(smoothing);
    transition.Milliseconds = 0;
    SweepRun r{test::recordRun(transition, black, white), {}, 0};
    r.revealed = test::revealPositions(r.run, black);
    r.units = r.run.frames.front().info.units;
    return r;
}

struct SweepCase {
    int style, sub, smoothing;
};

class RadialSweeps : public ::testing::TestWithParam<SweepCase> {};

// Shows the drawing of single units, as a unit-by-unit run asks for them.
struct RadialProbe : TRadialTransition {
    using TRadialTransition::DrawMask;
    using TRadialTransition::shapeUnits;
};

// Every pixel lies in the slice of some unit, up to the last one; and a run whose frames skip many
// units shows in every frame exactly what the unit-by-unit run showed at that position.
TEST_P(RadialSweeps, SweepEveryPixelAndSkipUnitsWithoutAGap) {
    const SweepCase c = GetParam();
    test::VirtualClockScope clock;
    RadialProbe probe;
    probe.setStyle(c.style);
    probe.setSubStyle(c.sub);
    probe.setSmoothingLevel(c.smoothing);
    TTETransitionData data;
    data.width = W;
    data.height = H;
    probe.Initialize(data);
    std::vector<int> covered(size_t(W * H), 0);
    MaskShape shape;
    for (int unit = 1; unit <= probe.shapeUnits(); ++unit) {
        shape.reset(W, H);
        probe.DrawMask(shape, unit, data, unit - 1, 1);
        for (const Span& span : shape.spans())
            for (int x = span.x0; x < span.x1; ++x)
                ++covered[size_t(span.y * W + x)];
    }
    probe.Finalize(data);
    EXPECT_EQ(std::count(covered.begin(), covered.end(), 0), 0) << "pixels no hand passes over";

    const SweepRun full = unitByUnit(c.style, c.sub, c.smoothing);
    ASSERT_EQ(full.run.description, "Radial");
    EXPECT_EQ(full.run.style, std::make_pair(c.style, c.sub));
    const QImage old = test::oldPicture(W, H), next = test::newPicture(W, H);
    TTransition transition;
    transition.TransitionNumber = findCatalogueNumber(ttRadial, c.style, c.sub);
    transition.Smoothing = quint8(c.smoothing);
    transition.Milliseconds = 350;
    const test::RecordedRun skipping = test::recordRun(transition, old, next, 1000000 / 30);
    ASSERT_GE(skipping.frames.size(), 5u);
    EXPECT_GT(skipping.frames[1].info.step, 1);
    test::expectFramesFollowReveal(
        skipping, old, next, [&](int x, int y) { return full.revealed[size_t(y * W + x)]; }, c.smoothing);
}

INSTANTIATE_TEST_SUITE_P(
    Hands, RadialSweeps,
    ::testing::Values(SweepCase{1, 1, 0}, SweepCase{1, 4, 0}, SweepCase{1, 6, 2}, SweepCase{2, 1, 0}, SweepCase{2, 4, 0},
                      SweepCase{2, 5, 0}, SweepCase{2, 6, 0}, SweepCase{2, 7, 3}, SweepCase{2, 2, 1}, SweepCase{3, 1, 0},
                      SweepCase{3, 3, 0}, SweepCase{3, 5, 0}, SweepCase{3, 6, 0}, SweepCase{3, 7, 2}, SweepCase{3, 8, 0},
                      SweepCase{4, 1, 0}, SweepCase{4, 3, 0}, SweepCase{4, 6, 2}, SweepCase{4, 8, 0}, SweepCase{5, 1, 0},
                      SweepCase{5, 4, 0}, SweepCase{5, 5, 0}, SweepCase{5, 5, 2}, SweepCase{5, 7, 0}, SweepCase{5, 10, 3},
                      SweepCase{5, 11, 0}, SweepCase{5, 15, 1}, SweepCase{6, 1, 0}, SweepCase{6, 3, 0}, SweepCase{6, 5, 0},
                      SweepCase{6, 7, 2}, SweepCase{6, 8, 0}, SweepCase{7, 1, 0}, SweepCase{7, 3, 0}, SweepCase{7, 3, 2},
                      SweepCase{7, 5, 1}, SweepCase{7, 6, 0}, SweepCase{7, 7, 0}, SweepCase{7, 11, 0},
                      SweepCase{7, 14, 4}));

// Where each hand starts and which way it turns, read from the unit-by-unit run. Pixel centres sit
// half a pixel off the pivot's lines, so a hand's first pixel may come a unit or two late.
TEST(Radial, HandsStartWhereTheirSubStyleSays) {
    test::VirtualClockScope clock;
    const auto at = [](const SweepRun& r, int x, int y) { return r.revealed[size_t(y * W + x)]; };
    const int cx = W / 2, cy = H / 2;
    const QPoint top(cx, 0), right(W - 1, cy), bottom(cx, H - 1), left(0, cy);
    const auto atOne = [&](const SweepRun& r, QPoint p) { return at(r, p.x(), p.y()); };

    // One hand at 12 o'clock: clockwise passes 3, 6, 9 o'clock in turn; counter-clockwise 9, 6, 3.
    const SweepRun clockwise = unitByUnit(1, 1, 0), counter = unitByUnit(1, 2, 0);
    EXPECT_LE(at(clockwise, cx, 0), 2);
    EXPECT_LT(atOne(clockwise, right), atOne(clockwise, bottom));
    EXPECT_LT(atOne(clockwise, bottom), atOne(clockwise, left));
    EXPECT_LE(at(counter, cx - 1, 0), 2);
    EXPECT_LT(atOne(counter, left), atOne(counter, bottom));
    EXPECT_LT(atOne(counter, bottom), atOne(counter, right));
    EXPECT_GE(atOne(counter, top), counter.units - 1); // its last slice is the first one of clockwise

    // Style 6 sub-style 1 turns on the top-left corner from the top-right corner to the bottom-left.
    const SweepRun corner = unitByUnit(6, 1, 0);
    EXPECT_LE(at(corner, W - 1, 0), 3);
    EXPECT_LT(at(corner, W - 1, H - 1), at(corner, 0, H - 1));
    EXPECT_GE(at(corner, 0, H - 1), corner.units - 3);

    // Style 7 sub-style 3: one hand on the top-left corner runs down from the top-right corner, the
    // other backwards from the bottom-left corner along the bottom; they meet at the end.
    const SweepRun meeting = unitByUnit(7, 3, 0);
    EXPECT_LE(at(meeting, W - 1, 0), 6); // each hand moves at half the speed
    EXPECT_LE(at(meeting, 0, H - 1), 6);
    EXPECT_LT(at(meeting, W - 1, 0), at(meeting, W - 1, H / 2));
    EXPECT_LT(at(meeting, 0, H - 1), at(meeting, W / 2, H - 1));
    EXPECT_GE(*std::max_element(meeting.revealed.begin(), meeting.revealed.end()), meeting.units - 1);

    // Style 4 sub-style 1 pivots on the middle of the left edge: top row first, bottom row last.
    const SweepRun edge = unitByUnit(4, 1, 0);
    EXPECT_LE(at(edge, 0, 0), 3);
    EXPECT_LT(at(edge, W - 1, 0), at(edge, W - 1, H - 1));
    EXPECT_GE(at(edge, 0, H - 1), edge.units - 3);
}

} // namespace
} // namespace lumi::transitions
