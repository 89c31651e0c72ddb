// The circle and the masked base: unit counts, setter refusals, and every frame of hard- and soft-edged
// circles against a direct computation of the circle and the grey ramp.
#include "TransitionTestSupport.h"

#include "transitions/Circle.h"
#include "transitions/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

namespace lumi::transitions {
namespace {

using namespace show;
using test::newPicture;
using test::oldPicture;

// The soft edge adds its ramp to the shape's units: smoothing 6 has bStep 2, so 255 / 2 = 127 ramp
// steps and 126 extra units (401 + 126), and smoothing 1 has bStep 31, so 8 steps and 7 extra
// units (408 = 401 + 7).
TEST(Circle, UnitCountsFollowTheGeometry) {
    EXPECT_EQ(test::maskedUnits<TCircleTransition>(1, 1, 0, 640, 480), 401);
    EXPECT_EQ(test::maskedUnits<TCircleTransition>(1, 2, 1, 640, 480), 408);
    EXPECT_EQ(test::maskedUnits<TCircleTransition>(1, 1, 6, 640, 480), 401 + 126);
    EXPECT_EQ(test::maskedUnits<TCircleTransition>(2, 3, 0, 640, 480), 801);
    EXPECT_EQ(test::maskedUnits<TCircleTransition>(3, 1, 0, 640, 480), 685);
    EXPECT_EQ(test::maskedUnits<TCircleTransition>(3, 7, 0, 640, 480), 578);
}

// A sub-style set before a refused style is kept. An accepted style resets the sub-style to 1, and
// style 0 resets it to 0. A sub-style of 9 and a smoothing of 7 are refused, leaving the previous
// values.
TEST(Circle, SettersRefuseWhatTheyDoNotAccept) {
    TCircleTransition circle;
    circle.setSubStyle(2);
    circle.setStyle(4);
    EXPECT_EQ(circle.Style(), 1);
    EXPECT_EQ(circle.SubStyle(), 2);
    circle.setStyle(2);
    EXPECT_EQ(circle.SubStyle(), 1);
    circle.setSubStyle(9);
    EXPECT_EQ(circle.SubStyle(), 1);
    circle.setSubStyle(8);
    EXPECT_EQ(circle.SubStyle(), 8);
    circle.setSmoothingLevel(7);
    EXPECT_EQ(circle.SmoothingLevel(), 0);
    circle.setSmoothingLevel(6);
    EXPECT_EQ(circle.SmoothingLevel(), 6);
    circle.setStyle(0);
    EXPECT_EQ(circle.SubStyle(), 0);
}

// ReverseSubStyle takes the style and sub-style as arguments, while effectiveSubStyle applies the
// reversal to the effect's own settings: style 2 with its reset sub-style 1, reversed, runs 5.
TEST(Circle, ReversedRunsTheOppositeSubStyle) {
    TCircleTransition circle;
    EXPECT_EQ(circle.ReverseSubStyle(1, 1), 2);
    EXPECT_EQ(circle.ReverseSubStyle(1, 2), 1);
    EXPECT_EQ(circle.ReverseSubStyle(2, 1), 5);
    EXPECT_EQ(circle.ReverseSubStyle(3, 8), 4);
    circle.setStyle(2);
    circle.Reversed = true;
    EXPECT_EQ(circle.effectiveSubStyle(), 5);
}

// What a pixel should show, computed straight from the circle's geometry and the ramp.
struct CircleCase {
    // One parameter set: milliseconds 0 records a frame for every unit, and smoothing indexes the
    // bStep table below, so it must stay within 0..6.
    int style, subStyle;
    bool reversed;
    int smoothing;
    int milliseconds;
};

// Sub-styles map to four corners or edges through (sub - 1) % 4, so 1 and 5, 2 and 6 and so on
// share a centre. Style 2 centres are corners: 0 top-left, 1 bottom-right, 2 bottom-left, 3
// top-right. Style 3 centres are edge midpoints.
QPoint centreOf(int style, int sub, int w, int h) {
    const int corner = (sub - 1) % 4;
    if (style == 1)
        return {w / 2, h / 2};
    if (style == 2)
        return QPoint(corner == 1 || corner == 3 ? w : 0, corner == 1 || corner == 2 ? h : 0);
    const QPoint edges[] = {{0, h / 2}, {w, h / 2}, {w / 2, 0}, {w / 2, h}};
    return edges[corner];
}

// The unit at which a pixel first turns new (with squared doubled distance d2 from the centre).
int coveringUnit(qint64 d2, bool shrinking, int units) {
    // Growing: u starts from the rounded-up half distance, and the two loops correct
    // floating-point error. Example: pixel (0,0) with centre (23,17) gives d2 = 45² + 33² = 3114,
    // and sqrt / 2 ≈ 27.9 rounds up to 28; 4·27² = 2916 is below 3114 and 4·28² = 3136 is not, so
    // u stays 28.
    if (!shrinking) { // the first u with d2 <= 4u^2
        int u = int(std::ceil(std::sqrt(double(d2)) / 2));
        while (u > 1 && d2 <= 4LL * (u - 1) * (u - 1))
            --u;
        while (d2 > 4LL * u * u)
            ++u;
        return std::max(u, 1);
    }
    // the first u whose circle of radius units - u leaves the pixel outside: d2 > 4 (units - u)^2
    int u = 1;
    // Shrinking: a pixel next to the centre has d2 = 2 and stays inside until the radius reaches
    // 0, so the loop stops at u = units.
    while (u < units && d2 <= 4LL * (units - u) * (units - u))
        ++u;
    return u;
}

class CircleFrames : public ::testing::TestWithParam<CircleCase> {};

TEST_P(CircleFrames, EveryFrameMatchesTheDirectComputation) {
    const CircleCase c = GetParam();
    test::VirtualClockScope clock;
    constexpr int W = 46, H = 34;
    const QImage old = oldPicture(W, H), next = newPicture(W, H);
    TTransition transition;
    transition.TransitionNumber = findCatalogueNumber(ttCircle, c.style, c.subStyle);
    transition.Reversed = c.reversed;
    transition.Smoothing = quint8(c.smoothing);
    transition.Milliseconds = c.milliseconds;
    const test::RecordedRun run = test::recordRun(transition, old, next);
    ASSERT_EQ(run.description, "Circle");
    const int sub = c.reversed ? TCircleTransition().ReverseSubStyle(c.style, c.subStyle) : c.subStyle;
    EXPECT_EQ(run.style, std::make_pair(c.style, sub));
    const bool shrinking = c.style == 1 ? sub == 2 : sub >= 5;
    const QPoint centre = centreOf(c.style, sub, W, H);
    // The ramp for smoothing 1: bStep 31 gives 255 / 31 = 8 steps; (8 − 1)·31 + 1 = 218, and (255
    // − 218) / 2 = 18, so top = 236. The greys then run 236, 205, … down to 19, and then 0.
    const int bStep = std::array{144, 31, 16, 8, 4, 3, 2}[size_t(c.smoothing)];
    const int rampSteps = c.smoothing ? 255 / bStep : 1;
    const int top = 254 - (255 - ((rampSteps - 1) * bStep + 1)) / 2;
    ASSERT_GE(run.frames.size(), 3u);
    const int units = run.frames.front().info.units;
    // The ramp's extra units are taken off so that coveringUnit scales the shrinking radius by the
    // shape's geometry alone.
    const int shapeUnits = units - (rampSteps - 1);
    for (const test::PresentedFrame& frame : run.frames) {
        const int p = frame.info.position;
        if (p >= units)
            continue; // the final copy
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Doubled coordinates keep pixel centres (x + 0.5) on integers, so the comparison
                // with 4u² needs no fractions.
                const qint64 dx = 2 * x + 1 - 2 * centre.x(), dy = 2 * y + 1 - 2 * centre.y();
                const int u = coveringUnit(dx * dx + dy * dy, shrinking, shapeUnits);
                QRgb want;
                if (!c.smoothing) {
                    want = u <= p ? next.pixel(x, y) : old.pixel(x, y);
                } else {
                    const int age = p - u;
                    // A grey of 255 keeps the old pixel before the front arrives, the ramp values
                    // blend during the age 0..rampSteps−1, and 0 shows the new pixel.
                    const int grey = age < 0 ? 255 : age < rampSteps ? top - age * bStep : 0;
                    want = test::blendByGrey(old.pixel(x, y), next.pixel(x, y), grey);
                }
                ASSERT_EQ(frame.screen.pixel(x, y), want) << "position " << p << " of " << units << " at " << x
                                                          << "," << y << " unit " << u;
            }
    }
    EXPECT_EQ(run.frames.back().screen, next);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CircleFrames,
    ::testing::Values(CircleCase{1, 1, false, 0, 0}, CircleCase{1, 2, false, 0, 0}, CircleCase{1, 1, true, 0, 0},
                      CircleCase{2, 1, false, 0, 0}, CircleCase{2, 6, false, 0, 0}, CircleCase{2, 1, true, 0, 0},
                      CircleCase{3, 3, false, 0, 0}, CircleCase{3, 8, false, 0, 0}, CircleCase{1, 1, false, 0, 700},
                      CircleCase{2, 7, false, 0, 500}, CircleCase{1, 1, false, 1, 0}, CircleCase{1, 2, false, 3, 0},
                      CircleCase{2, 4, false, 6, 0}, CircleCase{3, 6, false, 2, 0}, CircleCase{1, 1, false, 3, 600},
                      CircleCase{2, 5, false, 1, 400}, CircleCase{3, 2, true, 4, 400}));

// Seed 11 makes the 24 runs repeatable. Each run must show one (style, sub-style) pair across all
// frames of both passes, so a second pick would fail at the size-1 check.
TEST(Circle, RandomStyleIsPickedOnceForBothPasses) {
    test::VirtualClockScope clock;
    seedRandom(11);
    std::set<std::pair<int, int>> runs;
    for (int round = 0; round < 12; ++round) {
        for (const bool randomStyle : {false, true}) {
            TTransition transition;
            transition.TransitionNumber = 22; // style 1, random sub-style
            transition.Milliseconds = 300;
            transition.PassSetting = teTwoPasses;
            const test::RecordedRun run =
                test::recordRun(transition, oldPicture(24, 16), newPicture(24, 16), 1000000 / 60, nullptr, {},
                                [&](TTransitionEffect& e) {
                                    if (randomStyle)
                                        dynamic_cast<TCircleTransition&>(e).setStyle(0);
                                });
            std::set<std::pair<int, int>> styles;
            for (const auto& frame : run.frames)
                styles.insert(frame.style);
            ASSERT_EQ(styles.size(), 1u);
            const auto [style, sub] = *styles.begin();
            EXPECT_TRUE(randomStyle || style == 1);
            EXPECT_GE(style, 1);
            EXPECT_LE(style, 3);
            EXPECT_GE(sub, 1);
            EXPECT_LE(sub, TCircleTransition().SubStyleCount(style));
            runs.insert(*styles.begin());
        }
    }
    EXPECT_GT(runs.size(), 3u); // the picks do vary from run to run
}

} // namespace
} // namespace lumi::transitions
