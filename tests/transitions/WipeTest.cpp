// The wipe: unit counts per direction, the noise band's pattern, and every frame of straight, corner,
// in and out wipes against the wiped area computed from the geometry.
#include "TransitionTestSupport.h"

#include "transitions/Random.h"
#include "transitions/Wipe.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lumi::transitions {
namespace {

using namespace show;
using test::newPicture;
using test::oldPicture;

struct UnitCase {
    TTEEffectDirection direction;
    int band;
    int units;
    bool needsSource; // and a work image: only a band mixes the old picture in
};

TEST(Wipe, UnitCountsFollowTheDirection) {
    constexpr int W = 64, H = 48;
    const UnitCase cases[] = {
        {tedRight, 8, 72, true},
        {tedLeft, 8, 72, true},
        {tedDown, 8, 56, true},
        {tedUp, 20, 68, true},
        {tedRight, 0, 64, false},
        {tedUp, 0, 48, false},
        {tedDownRight, 8, 112, false},
        {tedDownLeft, 8, 64, false},
        {tedUpRight, 8, 64, false},
        {tedUpLeft, 8, 64, false},
        {tedIn, 8, 32, false},
        {tedOut, 8, 32, false},
        {tedLeft, 1 << 30, TWipeTransition::kMaxBand + 64, true}, // a band out of all measure
    };
    QImage source = oldPicture(W, H), destination = newPicture(W, H), work(W, H, QImage::Format_RGB32);
    for (const UnitCase& c : cases) {
        TWipeTransition wipe;
        wipe.setDirection(c.direction);
        wipe.BandWidth = c.band;
        EXPECT_EQ(wipe.NeedsSourceSnapshot(), c.needsSource) << int(c.direction);
        EXPECT_EQ(wipe.NeedsWorkImage(), c.needsSource) << int(c.direction);
        TTETransitionData data;
        data.width = W;
        data.height = H;
        data.source = c.needsSource ? &source : nullptr;
        data.work = c.needsSource ? &work : nullptr;
        data.destination = &destination;
        EXPECT_EQ(wipe.Initialize(data), c.units) << int(c.direction);
        wipe.Finalize(data);
        EXPECT_EQ(wipe.BandWidth, c.band); // kept as set, whatever the direction
    }
}

TEST(Wipe, DirectionNoneIsRefusedAndReversalTurnsInIntoOut) {
    TWipeTransition wipe;
    wipe.setDirection(tedNone);
    EXPECT_EQ(wipe.Direction(), tedRight);
    wipe.setDirection(tedIn);
    wipe.Reversed = true;
    EXPECT_EQ(wipe.effectiveDirection(), tedOut);
}

TEST(WipeNoise, DrawsTheSeededGeneratorExactly) {
    // seed := seed * 134775813 + 1 (mod 2^32) from 1642000; a number below m is (seed * m) >> 32.
    NoiseGenerator generator(WipeNoise::kSeed);
    const int expected[] = {86, 75, 22, 97, 10, 18};
    for (const int value : expected)
        EXPECT_EQ(generator.below(100), value);
}

// The pattern drawn line by line, each pixel new when its draw is at most the line's threshold.
void expectPattern(const WipeNoise& noise, bool nearFirst) {
    quint32 seed = WipeNoise::kSeed;
    for (int line = 0; line < noise.band(); ++line) {
        const int q = line * 100 / noise.band();
        const int threshold = nearFirst ? 100 - q : std::max(q, 1);
        for (int along = 0; along < noise.length(); ++along) {
            seed = seed * 134775813u + 1u;
            const bool showsNew = int((quint64(seed) * 100) >> 32) <= threshold;
            ASSERT_EQ(noise.showsNew(line, along), showsNew) << line << "," << along;
        }
    }
}

TEST(WipeNoise, IsTheSamePatternEveryTimeAndDensestNextToTheWipedPart) {
    for (const TTEEffectDirection d : {tedRight, tedLeft, tedDown, tedUp}) {
        const WipeNoise first(50, 200, d), second(50, 200, d);
        const bool nearFirst = d == tedRight || d == tedDown;
        expectPattern(first, nearFirst);
        for (int line = 0; line < 50; ++line)
            for (int along = 0; along < first.length(); ++along)
                ASSERT_EQ(first.showsNew(line, along), second.showsNew(line, along));
        // The line next to the wiped part (line 0 towards the right and down) is almost all new; the
        // far line is almost all old.
        const auto share = [&](int line) {
            int count = 0;
            for (int along = 0; along < first.length(); ++along)
                count += first.showsNew(line, along);
            return double(count) / first.length();
        };
        EXPECT_GT(share(nearFirst ? 0 : 49), 0.9) << int(d);
        EXPECT_LT(share(nearFirst ? 49 : 0), 0.1) << int(d);
    }
    EXPECT_EQ(WipeNoise(8, 48, tedRight).length(), 48 + 75);
}

// A run with the band's pattern offset of each frame.
struct WipeFrame {
    QImage screen;
    FrameInfo info;
    int maskOffset;
};
struct WipeRun {
    std::vector<WipeFrame> frames;
    QImage finalScreen;
    const TWipeTransition* wipe = nullptr;
    std::optional<WipeNoise> noise;
};

WipeRun runWipe(TTransition& transition, const QImage& old, const QImage& next) {
    WipeRun run;
    HeadlessSurface surface(old, 1000000 / 60);
    surface.setSink([&](const QImage& screen, const QRect&, qint64) {
        run.frames.push_back({screen.copy(), run.wipe->frameInfo(), run.wipe->maskOffset()});
        run.noise = run.wipe->noise();
    });
    RunTransitionWith(transition, next, surface, nullptr, {}, {},
                      [&](TTransitionEffect& e) { run.wipe = &dynamic_cast<TWipeTransition&>(e); });
    run.finalScreen = surface.screen().copy();
    return run;
}

int roundEven(double v) {
    return int(std::nearbyint(v));
}

// Whether pixel (x, y) shows the new picture at position p of n, for the area-based directions.
bool wipedArea(TTEEffectDirection d, int x, int y, int w, int h, int p, int n) {
    const int v = roundEven(double(w) * p / n), u = roundEven(double(h) * p / n);
    switch (d) {
    case tedDownRight:
        return x < v && y < u;
    case tedDownLeft:
        return x >= w - v && y < u;
    case tedUpRight:
        return x < v && y >= h - u;
    case tedUpLeft:
        return x >= w - v && y >= h - u;
    case tedIn:
        return !(x >= v / 2 && x < w - v / 2 && y >= u / 2 && y < h - u / 2);
    default: {
        const int e = (w - v) / 2, f = (h - u) / 2;
        return x >= e && x < w - e && y >= f && y < h - f;
    }
    }
}

struct FrameCase {
    int width, height;
    TTEEffectDirection direction;
    int band;
    bool reversed;
    int milliseconds;
};

class WipeFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(WipeFrames, EveryFrameShowsTheWipedAreaAndTheBand) {
    const FrameCase c = GetParam();
    test::VirtualClockScope clock;
    seedRandom(5);
    const int W = c.width, H = c.height;
    const QImage old = oldPicture(W, H), next = newPicture(W, H);
    TTransition transition;
    transition.TransitionNumber = 151;
    transition.Direction = c.direction;
    transition.BandWidth = c.band;
    transition.Reversed = c.reversed;
    transition.Milliseconds = c.milliseconds;
    const WipeRun run = runWipe(transition, old, next);
    EXPECT_EQ(run.finalScreen, next);
    // A frame too small for a single unit has nothing to draw: the new picture simply shows.
    if (!run.frames.empty()) {
        EXPECT_EQ(run.frames.back().screen, next);
    }
    TWipeTransition probe;
    probe.setDirection(c.direction);
    probe.Reversed = c.reversed;
    const TTEEffectDirection runs = probe.effectiveDirection();
    const bool straight = runs == tedRight || runs == tedLeft || runs == tedDown || runs == tedUp;
    const int band = straight ? std::max(c.band, 8) : 0; // the run raises the band to 8
    const bool horizontal = runs == tedRight || runs == tedLeft;
    const bool forward = runs == tedRight || runs == tedDown;
    for (const WipeFrame& frame : run.frames) {
        const int p = frame.info.position, n = frame.info.units;
        if (p >= n) continue; // the final copy
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                QRgb want = old.pixel(x, y);
                if (straight) {
                    // Along the axis of travel, measured from the start side.
                    const int length = horizontal ? W : H;
                    const int along = horizontal ? x : y;
                    const int travelled = forward ? along : length - 1 - along;
                    const int edge = p - band; // pixels before the edge are new, one more with a band
                    if (travelled < edge + (band > 0 ? 1 : 0)) {
                        want = next.pixel(x, y);
                    } else if (travelled < edge + 1 + band) {
                        const int fromEdge = travelled - (edge + 1); // 0 next to the wiped part
                        const int line = forward ? fromEdge : band - 1 - fromEdge;
                        const int at = (horizontal ? y : x) + frame.maskOffset;
                        if (run.noise->showsNew(line, at)) want = next.pixel(x, y);
                    }
                } else if (wipedArea(runs, x, y, W, H, p, n)) {
                    want = next.pixel(x, y);
                }
                ASSERT_EQ(frame.screen.pixel(x, y), want)
                    << "position " << p << " of " << n << " at " << x << "," << y;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Directions, WipeFrames,
    ::testing::Values(FrameCase{64, 48, tedRight, 8, false, 0}, FrameCase{64, 48, tedLeft, 12, false, 0},
                      FrameCase{40, 56, tedDown, 9, false, 0}, FrameCase{40, 30, tedUp, 8, false, 300},
                      FrameCase{40, 30, tedDown, 8, true, 0}, FrameCase{33, 21, tedRight, 0, false, 0},
                      FrameCase{64, 48, tedDownRight, 50, false, 0},
                      FrameCase{37, 23, tedDownLeft, 8, false, 0},
                      FrameCase{37, 23, tedUpRight, 8, false, 500}, FrameCase{37, 23, tedUpLeft, 8, false, 0},
                      FrameCase{45, 31, tedIn, 8, false, 0}, FrameCase{31, 17, tedOut, 8, false, 0},
                      FrameCase{31, 17, tedIn, 8, true, 0},
                      // bad input: a band wider than the frame, frames of one or two pixels
                      FrameCase{16, 12, tedLeft, 40, false, 0}, FrameCase{16, 12, tedDown, 100, false, 400},
                      FrameCase{1, 1, tedRight, 8, false, 0}, FrameCase{1, 1, tedUp, 30, false, 0},
                      FrameCase{2, 1, tedDownLeft, 8, false, 0}, FrameCase{1, 2, tedOut, 8, false, 0},
                      FrameCase{3, 1, tedIn, 8, false, 0}));

TEST(Wipe, ANoiseBandGivesTheSameFramesInEveryRunWithTheSameOffsets) {
    test::VirtualClockScope clock;
    const QImage old = oldPicture(48, 32), next = newPicture(48, 32);
    TTransition transition;
    transition.TransitionNumber = 151;
    transition.BandWidth = 16;
    transition.Milliseconds = 400;
    std::vector<QImage> runs[2];
    for (auto& frames : runs) {
        seedRandom(9);
        for (const WipeFrame& f : runWipe(transition, old, next).frames)
            frames.push_back(f.screen);
    }
    ASSERT_GE(runs[0].size(), 3u);
    EXPECT_EQ(runs[0], runs[1]);
}

} // namespace
} // namespace lumi::transitions
