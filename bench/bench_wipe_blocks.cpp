// Wipe and blocks at 1920 x 1080: the cost of one presented frame over a whole 3 s pass at 60 fps,
// run through the engine on a headless host, so that it holds the frame's drawing, its presentation
// (work image to screen image, and the host's copy of the changed part) and the pass's snapshots
// spread over its frames. Goal: at most 2 x a plain frame copy, soft-edged frames at most 4 x.
#include "platform/Clock.h"
#include "show/Transition.h"
#include "transitions/Blocks.h"
#include "transitions/HeadlessSurface.h"
#include "transitions/PixelOps.h"
#include "transitions/RunTransition.h"
#include "transitions/TransitionEffect.h"
#include "transitions/Wipe.h"

#include <benchmark/benchmark.h>

using namespace lumi;
using namespace lumi::transitions;

namespace {

constexpr int W = 1920, H = 1080;

// Two pictures unlike each other in every pixel.
QImage picture(int seed) {
    QImage image(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < W; ++x)
            row[x] = qRgb((x * 5 + seed * 40) & 0xFF, (y * 3 + seed * 90) & 0xFF, ((x + y) ^ seed) & 0xFF);
    }
    return image;
}

// The yardstick: one frame copied, from two pictures taken in turn.
void BM_WipeBlocksFrameCopy(benchmark::State& state) {
    const QImage from[] = {picture(1), picture(2)};
    QImage to = picture(3);
    int i = 0;
    for (auto _ : state) {
        copyWhole(from[i], to);
        i ^= 1;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WipeBlocksFrameCopy)->Unit(benchmark::kMillisecond);

struct PassSetup {
    quint8 number;
    show::TTEEffectDirection direction = show::tedNone;
    int band = 50;
    quint16 blockSize = 100;
    bool puzzle = false, dual = false;
    int effectBlockSize = 0; // above 0: set on the effect itself, below the settings' 8
    int effectBand = -1;     // 0 and above: set on the effect itself (the settings raise it to 8)
};

// Whole 3 s passes at 60 fps; reported per presented frame.
void enginePass(benchmark::State& state, const PassSetup& setup) {
    platform::VirtualClock clock;
    platform::setClock(&clock);
    const QImage from = picture(1), to = picture(2);
    show::TTransition transition;
    transition.TransitionNumber = setup.number;
    transition.Milliseconds = 3000;
    transition.Direction = setup.direction;
    transition.BandWidth = setup.band;
    transition.BlockWidth = transition.BlockHeight = setup.blockSize;
    transition.Puzzle = setup.puzzle;
    transition.Dual = setup.dual;
    const EffectHook hook = [&](TTransitionEffect& effect) {
        if (auto* blocks = dynamic_cast<TBlockTransition*>(&effect); blocks && setup.effectBlockSize > 0) {
            blocks->setBlockWidth(setup.effectBlockSize);
            blocks->setBlockHeight(setup.effectBlockSize);
        }
        if (auto* wipe = dynamic_cast<TWipeTransition*>(&effect); wipe && setup.effectBand >= 0)
            wipe->BandWidth = setup.effectBand;
    };
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        HeadlessSurface surface(from, 1000000 / 60);
        state.ResumeTiming();
        RunTransitionWith(transition, to, surface, nullptr, {}, {}, hook);
        frames = surface.presentedFrames();
        benchmark::ClobberMemory();
    }
    platform::setClock(nullptr);
    state.counters["frames"] = frames;
    // Seconds of CPU time per presented frame.
    state.counters["per_frame"] = benchmark::Counter(
        double(frames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

using namespace lumi::show;

BENCHMARK_CAPTURE(enginePass, WipeRightBand, PassSetup{151, tedRight})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(enginePass, WipeDownBand, PassSetup{151, tedDown})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(enginePass, WipeRightBand8, PassSetup{151, tedRight, 8})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(enginePass, WipeRightHardEdge, PassSetup{151, tedRight, 0, 100, false, false, 0, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(enginePass, WipeCorner, PassSetup{151, tedDownRight})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(enginePass, WipeOut, PassSetup{151, tedOut})->Unit(benchmark::kMillisecond);

// Blocks of 100 pixels (19 x 11), of 8 (240 x 135), jigsaw pieces, and one-pixel blocks, whose steps of
// thousands of blocks go through the mask.
BENCHMARK_CAPTURE(enginePass, BlocksRandom, PassSetup{2})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(enginePass, BlocksSpiralDual, PassSetup{18, tedNone, 0, 100, false, true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(enginePass, BlocksSmallSweep, PassSetup{4, tedNone, 0, 8})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(enginePass, BlocksPuzzle, PassSetup{2, tedNone, 0, 100, true})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(enginePass, BlocksSmallPuzzle, PassSetup{13, tedNone, 0, 8, true})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(enginePass, BlocksOnePixel, PassSetup{2, tedNone, 0, 8, false, false, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
