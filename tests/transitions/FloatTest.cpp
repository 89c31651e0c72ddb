// The float: how far the lent region starts outside the frame, every frame of a region floating in
// over the unchanged old screen, the crossing of style 1, and a float without a region.
#include "TransitionTestSupport.h"

#include "transitions/Float.h"
#include "transitions/PixelOps.h"

#include <gtest/gtest.h>

namespace lumi::transitions {
namespace {

using namespace show;

constexpr int W = 160, H = 120;

TEST(Float, StepsToLeaveTheFrameAndToCrossIt) {
    struct Case {
        const char* name;
        QRegion region;
        TTEEffectDirection travel;
        int steps, across;
    };
    const QRegion middle(40, 30, 80, 60);
    const Case cases[] = {
        {"middle, right", middle, tedRight, 120, 240},
        {"middle, left", middle, tedLeft, 120, 240},
        {"middle, down", middle, tedDown, 90, 180},
        {"middle, up", middle, tedUp, 90, 180},
        {"whole frame", QRegion(0, 0, W, H), tedRight, W, 2 * W},
        {"two parts with a gap are one region", QRegion(0, 0, 10, 10) + QRegion(100, 0, 10, 10), tedRight,
         110, 270},
        {"ahead of the frame", QRegion(200, 0, 10, 10), tedRight, 0, 0},
        {"beside the lane", QRegion(0, 200, 10, 10), tedRight, 0, 0},
        {"partly outside", QRegion(150, 50, 30, 10), tedRight, 180, 190},
        {"empty", QRegion(), tedDown, 0, 0},
    };
    for (const Case& c : cases) {
        int across = -1;
        EXPECT_EQ(floatUnits(c.region, QRect(0, 0, W, H), c.travel, &across), c.steps) << c.name;
        EXPECT_EQ(across, c.across) << c.name;
    }
}

// Runs a float of `number` towards `direction` with `region` lent (null: none).
test::RecordedRun runFloat(quint8 number, TTEEffectDirection direction, const QRegion* region,
                           const QImage& old, const QImage& next) {
    TTransition transition;
    transition.TransitionNumber = number;
    transition.Direction = direction;
    transition.Region = region;
    transition.Milliseconds = 1000;
    return test::recordRun(transition, old, next);
}

TEST(Float, RegionFloatsInOverTheUnchangedOldScreen) {
    test::VirtualClockScope clock;
    const QImage old = test::oldPicture(W, H), next = test::newPicture(W, H);
    const QRect area(40, 30, 80, 60);
    const QRegion region(area);
    // What the player hands over: the new slide drew only inside the region.
    QImage slide = old.copy();
    copyRect(next, slide, area);
    for (TTEEffectDirection d : {tedRight, tedLeft, tedDown, tedUp}) {
        const test::RecordedRun run = runFloat(168, d, &region, old, slide);
        ASSERT_GE(run.frames.size(), 3u);
        const int units = run.frames.front().info.units;
        const QPoint unit = d == tedRight  ? QPoint(1, 0)
                            : d == tedLeft ? QPoint(-1, 0)
                            : d == tedDown ? QPoint(0, 1)
                                           : QPoint(0, -1);
        for (const test::PresentedFrame& f : run.frames) {
            const QPoint shift = unit * (f.info.position - units);
            QImage expected = old.copy();
            copyRect(slide, area, expected, area.topLeft() + shift);
            ASSERT_EQ(f.screen, expected) << d << " at " << f.info.position;
        }
        // The first frame has the region just entering from the side it comes from.
        const QRect first = area.translated(unit * (run.frames.front().info.position - units));
        EXPECT_FALSE(QRect(0, 0, W, H).contains(first)) << d;
        EXPECT_EQ(run.finalScreen, slide) << d;
    }
}

TEST(Float, StyleOneCrossesAndLeavesTheOldScreen) {
    test::VirtualClockScope clock;
    const QImage old = test::oldPicture(W, H), next = test::newPicture(W, H);
    const QRect area(40, 30, 80, 60);
    const QRegion region(area);
    const test::RecordedRun run = runFloat(169, tedRight, &region, old, next);
    ASSERT_GE(run.frames.size(), 3u);
    EXPECT_EQ(run.frames.front().info.units, 240);
    bool wholeInView = false;
    for (const test::PresentedFrame& f : run.frames) {
        if (f.info.position >= f.info.units) continue; // the final copy
        // 120 steps bring the region from just left of the frame to its place, 120 more out.
        const QPoint shift(f.info.position - 120, 0);
        QImage expected = old.copy();
        copyRect(next, area, expected, area.topLeft() + shift);
        ASSERT_EQ(f.screen, expected) << f.info.position;
        wholeInView |= QRect(0, 0, W, H).contains(area.translated(shift));
    }
    EXPECT_TRUE(wholeInView);
    EXPECT_EQ(run.frames.back().screen, old);
    // The overlay goes; the control holds the new picture.
    EXPECT_EQ(run.finalScreen, next);
}

TEST(Float, WithoutARegionTheWholeNewFrameMovesIn) {
    test::VirtualClockScope clock;
    const QImage old = test::oldPicture(W, H), next = test::newPicture(W, H);
    const test::RecordedRun run = runFloat(168, tedNone, nullptr, old, next); // tedLeft, the default
    ASSERT_GE(run.frames.size(), 3u);
    for (const test::PresentedFrame& f : run.frames) {
        const int p = f.info.position;
        QImage expected = old.copy();
        copyRect(next, QRect(0, 0, p, H), expected, QPoint(W - p, 0));
        ASSERT_EQ(f.screen, expected) << p;
    }
}

} // namespace
} // namespace lumi::transitions
