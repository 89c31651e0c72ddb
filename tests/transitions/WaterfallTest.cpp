// The waterfall: unit and front counts, every frame of every direction read back as one revealed run
// per line that grows by 0 to 3 steps a frame, and soft edges moving the lines exactly as hard ones.
#include "TransitionTestSupport.h"

#include "transitions/PixelOps.h"
#include "transitions/Random.h"
#include "transitions/Waterfall.h"

#include <gtest/gtest.h>

#include <set>

namespace lumi::transitions {
namespace {

using namespace show;

TEST(Waterfall, UnitsAreFourFifthsOfTheRunAndOneFrontPerLine) {
    struct Case {
        TTEEffectDirection direction;
        int width, height, units, fronts;
    };
    for (const Case& c :
         {Case{tedDown, 640, 480, 384, 640}, Case{tedUp, 640, 480, 384, 640},
          Case{tedRight, 640, 480, 512, 480}, Case{tedLeft, 9, 7, 7, 7}, Case{tedDown, 1, 1, 0, 1}}) {
        TWaterfallTransition waterfall;
        waterfall.setDirection(c.direction);
        TTETransitionData data;
        data.width = c.width;
        data.height = c.height;
        EXPECT_EQ(waterfall.Initialize(data), c.units) << int(c.direction);
        EXPECT_EQ(waterfall.fronts().size(), size_t(c.fronts)) << int(c.direction);
        waterfall.Finalize(data);
    }
}

struct WaterfallCase {
    TTEEffectDirection direction;
    bool reversed;
    TTEEffectDirection runs; // the effective direction
    int milliseconds;
};

class WaterfallFrames : public ::testing::TestWithParam<WaterfallCase> {};

// Each line shows the new picture from the starting edge up to its front and the old picture beyond;
// a front moves 0, 1, 2 or 3 times the frame's step (one pixel more when it first moves, since its
// first run includes both ends), and all four speeds occur.
TEST_P(WaterfallFrames, EveryLineRunsInFromTheStartingEdgeAtItsOwnSpeed) {
    const WaterfallCase c = GetParam();
    test::VirtualClockScope clock;
    seedRandom(3);
    constexpr int W = 37, H = 29;
    const QImage old = test::oldPicture(W, H), next = test::newPicture(W, H);
    HeadlessSurface surface(old);
    TWaterfallTransition effect;
    effect.setDirection(c.direction);
    effect.Reversed = c.reversed;
    effect.Milliseconds = c.milliseconds;
    EXPECT_EQ(effect.effectiveDirection(), c.runs);
    std::vector<std::pair<FrameInfo, QImage>> frames;
    surface.setSink([&](const QImage& screen, const QRect&, qint64) {
        frames.push_back({effect.frameInfo(), screen.copy()});
    });
    ASSERT_TRUE(effect.Prepare(surface, old.rect()));
    surface.canvas() = next;
    effect.Execute();
    ASSERT_GE(frames.size(), 4u);
    EXPECT_EQ(frames.back().second, next);

    const bool horizontal = isHorizontal(c.runs);
    const int lines = horizontal ? H : W, extent = horizontal ? W : H;
    // Pixel `i` of line `line`, counted from the starting edge.
    const auto at = [&](const QImage& image, int line, int i) {
        const int along = c.runs == tedLeft || c.runs == tedUp ? extent - 1 - i : i;
        return horizontal ? image.pixel(along, line) : image.pixel(line, along);
    };
    std::vector<int> revealed(size_t(lines), 0);
    std::set<int> speeds;
    for (const auto& [info, screen] : frames) {
        if (info.position >= info.units)
            continue; // the final copy
        for (int line = 0; line < lines; ++line) {
            int count = 0;
            while (count < extent && at(screen, line, count) == at(next, line, count))
                ++count;
            for (int i = count; i < extent; ++i)
                ASSERT_EQ(at(screen, line, i), at(old, line, i)) << "line " << line << " at " << i;
            const int before = revealed[size_t(line)];
            const int moved = count - before - (before == 0 && count > 0 ? 1 : 0);
            ASSERT_GE(moved, 0) << "line " << line;
            if (count < extent) {
                ASSERT_EQ(moved % info.step, 0) << "line " << line << " step " << info.step;
                ASSERT_LE(moved / info.step, 3) << "line " << line;
                speeds.insert(moved / info.step);
            } else {
                ASSERT_LE(moved, 3 * info.step);
            }
            revealed[size_t(line)] = count;
        }
    }
    EXPECT_EQ(speeds, (std::set<int>{0, 1, 2, 3}));
}

// Reversed runs from the opposite edge: down then runs up from the bottom.
INSTANTIATE_TEST_SUITE_P(Directions, WaterfallFrames,
                         ::testing::Values(WaterfallCase{tedDown, false, tedDown, 0},
                                           WaterfallCase{tedUp, false, tedUp, 300},
                                           WaterfallCase{tedRight, false, tedRight, 0},
                                           WaterfallCase{tedLeft, false, tedLeft, 400},
                                           WaterfallCase{tedDown, true, tedUp, 0},
                                           WaterfallCase{tedRight, true, tedLeft, 350},
                                           WaterfallCase{tedNone, false, tedDown, 300}));

// Soft edges draw the shape unit by unit, but every line keeps one speed for the whole frame: with the
// same random numbers the fronts move exactly as with a hard edge. Pixels past a front stay old.
TEST(Waterfall, SoftEdgesMoveTheFrontsAsHardEdgesDo) {
    constexpr int W = 24, H = 30;
    QImage old = test::oldPicture(W, H), next = test::newPicture(W, H);
    std::vector<std::vector<quint16>> fronts[2];
    bool blended = false;
    for (const int smoothing : {0, 3}) {
        seedRandom(9);
        QImage source = old, work = old;
        TTETransitionData data;
        data.source = &source;
        data.destination = &next;
        data.work = smoothing ? &work : &source;
        data.frameCanvas = &work;
        data.width = W;
        data.height = H;
        TWaterfallTransition waterfall;
        waterfall.setSmoothingLevel(smoothing);
        const int units = waterfall.Initialize(data);
        ASSERT_EQ(units, H * 4 / 5 + (smoothing ? 255 / 8 - 1 : 0));
        for (int p = 3; p < units; p += 3) {
            waterfall.RenderFrame(data, p, 3, units, p - 3);
            fronts[smoothing ? 1 : 0].push_back(waterfall.fronts());
            for (int x = 0; x < W; ++x)
                for (int y = 0; y < H; ++y) {
                    const QRgb shown = data.work->pixel(x, y);
                    if (y > waterfall.fronts()[size_t(x)]) {
                        ASSERT_EQ(shown, old.pixel(x, y)) << p << ": " << x << "," << y;
                    }
                    blended |= shown != old.pixel(x, y) && shown != next.pixel(x, y);
                }
        }
        waterfall.Finalize(data);
    }
    // The soft run goes on for the ramp's length; its first frames are the hard run's frames.
    ASSERT_GT(fronts[1].size(), fronts[0].size());
    fronts[1].resize(fronts[0].size());
    EXPECT_EQ(fronts[0], fronts[1]);
    EXPECT_TRUE(blended);
}

} // namespace
} // namespace lumi::transitions
