// The push: every frame of every direction, scrolled on the screen or redrawn from the snapshots when
// the area is covered, against the picture of the two images shifted by the position.
#include "TransitionTestSupport.h"

#include "transitions/Push.h"

#include <gtest/gtest.h>

namespace lumi::transitions {
namespace {

using namespace show;

struct PushCase {
    TTEEffectDirection direction;
    bool reversed;
    TTEEffectDirection runs; // the effective direction
    int milliseconds;
};

// What the frame at position p shows at (x, y): the old picture moved p pixels in the direction of
// travel, the new one following it in.
QRgb pushed(const QImage& old, const QImage& next, TTEEffectDirection d, int p, int x, int y) {
    const int w = old.width(), h = old.height();
    switch (d) {
    case tedRight:
        return x < p ? next.pixel(w - p + x, y) : old.pixel(x - p, y);
    case tedLeft:
        return x >= w - p ? next.pixel(x - (w - p), y) : old.pixel(x + p, y);
    case tedDown:
        return y < p ? next.pixel(x, h - p + y) : old.pixel(x, y - p);
    default:
        return y >= h - p ? next.pixel(x, y - (h - p)) : old.pixel(x, y + p);
    }
}

struct Frame {
    QImage screen;
    FrameInfo info;
};

// Runs the push from `old` to `next` on a surface that is covered or not; keeps every frame.
std::vector<Frame> runPush(TTransition& transition, const QImage& old, const QImage& next, bool covered,
                           bool* tookSnapshot) {
    HeadlessSurface surface(old);
    surface.setCovered(covered);
    std::vector<Frame> frames;
    const TPushTransition* push = nullptr;
    surface.setSink([&](const QImage& screen, const QRect&, qint64) {
        frames.push_back({screen.copy(), push->frameInfo()});
    });
    RunTransitionWith(transition, next, surface, nullptr, {}, {}, [&](TTransitionEffect& e) {
        push = &dynamic_cast<TPushTransition&>(e);
        e.OnStartTransition = [&](TTransitionEffect&) { *tookSnapshot = push->covered(); };
    });
    EXPECT_EQ(surface.screen(), next);
    return frames;
}

class PushFrames : public ::testing::TestWithParam<PushCase> {};

TEST_P(PushFrames, ScrolledAndCoveredRunsShowTheSamePushedFrames) {
    const PushCase c = GetParam();
    constexpr int W = 23, H = 14;
    const QImage old = test::oldPicture(W, H), next = test::newPicture(W, H);
    std::vector<std::vector<Frame>> runs;
    for (const bool covered : {false, true}) {
        test::VirtualClockScope clock;
        TTransition transition;
        transition.TransitionNumber = findCatalogueNumber(ttPush, 0, 0);
        transition.Direction = c.direction;
        transition.Reversed = c.reversed;
        transition.Milliseconds = c.milliseconds;
        bool tookSnapshot = !covered;
        runs.push_back(runPush(transition, old, next, covered, &tookSnapshot));
        EXPECT_EQ(tookSnapshot, covered);
        const std::vector<Frame>& frames = runs.back();
        ASSERT_GE(frames.size(), 3u);
        const int units = isHorizontal(c.runs) ? W : H;
        for (const Frame& frame : frames) {
            ASSERT_EQ(frame.info.units, units);
            const int p = frame.info.position;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    ASSERT_EQ(frame.screen.pixel(x, y), pushed(old, next, c.runs, p, x, y))
                        << (covered ? "covered" : "scrolled") << ", position " << p << " at " << x << ","
                        << y;
        }
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (size_t i = 0; i < runs[0].size(); ++i)
        EXPECT_EQ(runs[0][i].screen, runs[1][i].screen) << "frame " << i;
}

// tedNone is refused and leaves the push's own direction, down.
INSTANTIATE_TEST_SUITE_P(
    Directions, PushFrames,
    ::testing::Values(PushCase{tedRight, false, tedRight, 0}, PushCase{tedLeft, false, tedLeft, 0},
                      PushCase{tedDown, false, tedDown, 400}, PushCase{tedUp, false, tedUp, 0},
                      PushCase{tedRight, true, tedLeft, 300}, PushCase{tedUp, true, tedDown, 0},
                      PushCase{tedNone, false, tedDown, 0}, PushCase{tedDownRight, true, tedUp, 0}));

} // namespace
} // namespace lumi::transitions
