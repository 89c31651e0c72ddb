// The cost of one transition frame at 1920 x 1080 beside a plain copy of one frame. Goal: every effect's
// frame at most 2 x a frame copy, soft-edged frames at most 4 x. Figures of the effects whose frames
// differ in cost are per frame over a whole 3 s pass at 60 fps (about 180 frames).
#include "platform/Clock.h"
#include "show/Transition.h"
#include "transitions/Blend.h"
#include "transitions/Blocks.h"
#include "transitions/Circle.h"
#include "transitions/Diagonal.h"
#include "transitions/Drip.h"
#include "transitions/Fuse.h"
#include "transitions/HeadlessSurface.h"
#include "transitions/Interlaced.h"
#include "transitions/PixelOps.h"
#include "transitions/Push.h"
#include "transitions/Radial.h"
#include "transitions/RunTransition.h"
#include "transitions/Waterfall.h"
#include "transitions/Wipe.h"
#include "transitions/Zoom.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

using namespace lumi::transitions;

namespace {

constexpr int W = 1920, H = 1080;

QImage picture(int seed) {
    QImage image(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < W; ++x)
            row[x] = qRgb((x * 7 + seed) & 0xFF, (y * 3 + seed * 5) & 0xFF, (x ^ y) & 0xFF);
    }
    return image;
}

struct Frames {
    QImage source = picture(1), destination = picture(2), work = picture(1), canvas = picture(1);
    TTETransitionData data() {
        TTETransitionData d;
        d.source = &source;
        d.destination = &destination;
        d.work = &work;
        d.frameCanvas = &canvas;
        d.width = W;
        d.height = H;
        return d;
    }
};

void BM_FrameCopy(benchmark::State& state) {
    Frames f;
    for (auto _ : state) {
        copyWhole(f.source, f.work);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMillisecond);
// The same copy with the images taken in turn from three pairs, too large together to stay in the
// cache: the cost of a frame whose images come from memory.
void BM_FrameCopyCold(benchmark::State& state) {
    Frames f;
    QImage a = picture(5), b = picture(6);
    QImage* from[] = {&f.source, &f.destination, &a};
    QImage* to[] = {&f.work, &f.canvas, &b};
    int i = 0;
    for (auto _ : state) {
        copyWhole(*from[i], *to[i]);
        i = (i + 1) % 3;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameCopyCold)->Unit(benchmark::kMillisecond);

void BM_BlendFrame(benchmark::State& state) {
    Frames f;
    TTETransitionData data = f.data();
    TBlendTransition blend;
    blend.Initialize(data);
    int level = 1;
    for (auto _ : state) {
        blend.RenderFrame(data, level, 1, 255, level - 1);
        level = level % 254 + 1;
        benchmark::ClobberMemory();
    }
    blend.Finalize(data);
}
BENCHMARK(BM_BlendFrame)->Unit(benchmark::kMillisecond);

// One whole pass per iteration, in the steps of a 3 s run at 60 fps; reported per frame. `setUp`
// configures the effect and the pass data before each pass (untimed).
template <class Effect, class SetUp> void wholePass(benchmark::State& state, Effect& effect, SetUp setUp) {
    Frames f;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        copyWhole(f.source, f.work);
        copyWhole(f.source, f.canvas);
        TTETransitionData data = f.data();
        setUp(f, data);
        state.ResumeTiming();
        const int units = effect.Initialize(data);
        const int step = std::max(1, units / 180);
        frames = 0;
        for (int p = step; p < units; p += step, ++frames)
            effect.RenderFrame(data, p, step, units, p - step);
        effect.Finalize(data);
        benchmark::ClobberMemory();
    }
    // Seconds of CPU time per frame.
    state.counters["per_frame"] =
        benchmark::Counter(double(frames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Hard edges draw straight into the source image.
void workIsSource(Frames& f, TTETransitionData& data) { data.source = &f.work; }
// Effects without a work image draw onto the frame canvas, which shows the old picture.
void noWorkImage(Frames&, TTETransitionData& data) { data.work = nullptr; }

void circlePass(benchmark::State& state, int smoothing) {
    TCircleTransition circle;
    circle.setSmoothingLevel(smoothing);
    wholePass(state, circle, [&](Frames& f, TTETransitionData& data) {
        if (!smoothing)
            workIsSource(f, data);
    });
}

void BM_CircleHardFrame(benchmark::State& state) { circlePass(state, 0); }
void BM_CircleSoftFrame(benchmark::State& state) { circlePass(state, 3); }
BENCHMARK(BM_CircleHardFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CircleSoftFrame)->Unit(benchmark::kMillisecond);

// Diagonal, interlaced and radial shapes. Arguments: style, sub-style, smoothing level.
template <typename Effect> void shapePass(benchmark::State& state) {
    Effect effect;
    effect.setStyle(int(state.range(0)));
    effect.setSubStyle(int(state.range(1)));
    effect.setSmoothingLevel(int(state.range(2)));
    wholePass(state, effect, [&](Frames& f, TTETransitionData& data) {
        if (!effect.UsesSmoothing())
            workIsSource(f, data);
    });
}
BENCHMARK(shapePass<TDiagonalTransition>)
    ->Name("BM_DiagonalFrame")
    ->ArgNames({"style", "sub", "soft"})
    ->Args({1, 1, 0})
    ->Args({2, 3, 0})
    ->Args({1, 2, 3})
    ->Args({2, 1, 3})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(shapePass<TInterlacedTransition>)
    ->Name("BM_InterlacedFrame")
    ->ArgNames({"style", "sub", "soft"})
    ->Args({1, 1, 0})
    ->Args({1, 9, 0})
    ->Args({2, 1, 0})
    ->Args({1, 1, 3})
    ->Args({1, 10, 3})
    ->Args({2, 1, 3})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(shapePass<TRadialTransition>)
    ->Name("BM_RadialFrame")
    ->ArgNames({"style", "sub", "soft"})
    ->Args({1, 1, 0})
    ->Args({3, 5, 0})
    ->Args({5, 3, 0})
    ->Args({7, 7, 0})
    ->Args({1, 2, 3})
    ->Args({2, 5, 3})
    ->Args({3, 1, 3})
    ->Args({5, 9, 3})
    ->Args({6, 3, 3})
    ->Unit(benchmark::kMillisecond);

// Fuse: rows (8 units), columns (8 units, one pixel in eight per row), the dither (64 units).
void BM_FuseFrame(benchmark::State& state) {
    TFuseTransition fuse;
    fuse.setStyle(int(state.range(0)));
    wholePass(state, fuse, workIsSource);
}
BENCHMARK(BM_FuseFrame)->Arg(2)->Arg(4)->Arg(1)->Unit(benchmark::kMillisecond);

// Push scrolling the screen, and redrawing from the snapshots when covered.
void BM_PushFrame(benchmark::State& state) {
    TPushTransition push;
    push.setDirection(lumi::show::TTEEffectDirection(state.range(0)));
    wholePass(state, push, noWorkImage);
}
void BM_PushCoveredFrame(benchmark::State& state) {
    // Prepared on a covered control, the push draws every frame from its snapshots. The control
    // outlives the push, which leaves it when destroyed.
    HeadlessSurface control(picture(1));
    control.setCovered(true);
    TPushTransition push;
    push.setDirection(lumi::show::TTEEffectDirection(state.range(0)));
    if (!push.Prepare(control, QRect(0, 0, W, H)) || !push.covered())
        state.SkipWithError("the push did not see its control covered");
    wholePass(state, push, noWorkImage);
}
BENCHMARK(BM_PushFrame)->Arg(lumi::show::tedLeft)->Arg(lumi::show::tedDown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PushCoveredFrame)->Arg(lumi::show::tedLeft)->Unit(benchmark::kMillisecond);

// Drip across (straight onto the canvas) and down (into a work image).
void BM_DripFrame(benchmark::State& state) {
    TDripTransition drip;
    drip.setDirection(lumi::show::TTEEffectDirection(state.range(0)));
    wholePass(state, drip, [&](Frames& f, TTETransitionData& data) {
        if (!drip.NeedsWorkImage())
            noWorkImage(f, data);
    });
}
BENCHMARK(BM_DripFrame)->Arg(lumi::show::tedLeft)->Arg(lumi::show::tedDown)->Unit(benchmark::kMillisecond);

void waterfallPass(benchmark::State& state, int smoothing) {
    TWaterfallTransition waterfall;
    waterfall.setSmoothingLevel(smoothing);
    waterfall.setDirection(lumi::show::TTEEffectDirection(state.range(0)));
    wholePass(state, waterfall, [&](Frames& f, TTETransitionData& data) {
        if (!smoothing)
            workIsSource(f, data);
    });
}
void BM_WaterfallHardFrame(benchmark::State& state) { waterfallPass(state, 0); }
void BM_WaterfallSoftFrame(benchmark::State& state) { waterfallPass(state, 3); }
BENCHMARK(BM_WaterfallHardFrame)->Arg(lumi::show::tedDown)->Arg(lumi::show::tedRight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaterfallSoftFrame)->Arg(lumi::show::tedDown)->Arg(lumi::show::tedRight)->Unit(benchmark::kMillisecond);

// Wipe: the band of noise (50 pixels) across and down, a hard edge, a corner, out from the centre.
void BM_WipeFrame(benchmark::State& state) {
    TWipeTransition wipe;
    wipe.setDirection(lumi::show::TTEEffectDirection(state.range(0)));
    wipe.BandWidth = int(state.range(1));
    wholePass(state, wipe, [&](Frames& f, TTETransitionData& data) {
        if (!wipe.NeedsWorkImage())
            noWorkImage(f, data);
    });
}
BENCHMARK(BM_WipeFrame)
    ->Args({lumi::show::tedRight, 50})
    ->Args({lumi::show::tedDown, 50})
    ->Args({lumi::show::tedRight, 0})
    ->Args({lumi::show::tedDownRight, 0})
    ->Args({lumi::show::tedOut, 0})
    ->Unit(benchmark::kMillisecond);

// Blocks of 50 pixels (38 x 22) by style (random, sweep, snake, spiral), jigsaw pieces.
void BM_BlocksFrame(benchmark::State& state) {
    TBlockTransition blocks;
    blocks.setStyle(int(state.range(0)));
    blocks.Puzzle = state.range(1) != 0;
    wholePass(state, blocks, workIsSource);
}
BENCHMARK(BM_BlocksFrame)
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({4, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// Whole 3 s passes at 60 fps through the engine on a headless host, reported per presented frame:
// the frame's drawing, its presentation (work image to screen image, and the host's copy of the
// changed part) and the pass's snapshots spread over its frames.
struct EnginePass {
    quint8 number;
    lumi::show::TTEEffectDirection direction = lumi::show::tedNone;
    int band = 50;
    quint16 blockSize = 100;
    bool puzzle = false, dual = false;
    int effectBlockSize = 0; // above 0: set on the effect itself, below the settings' 8
    int effectBand = -1;     // 0 and above: set on the effect itself (the settings raise it to 8)
};

void enginePass(benchmark::State& state, const EnginePass& setup) {
    lumi::platform::VirtualClock clock;
    lumi::platform::setClock(&clock);
    const QImage from = picture(1), to = picture(2);
    lumi::show::TTransition transition;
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
    lumi::platform::setClock(nullptr);
    state.counters["frames"] = frames;
    state.counters["per_frame"] = benchmark::Counter(
        double(frames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

using lumi::show::tedDown, lumi::show::tedDownRight, lumi::show::tedNone, lumi::show::tedOut;
using lumi::show::tedRight;
BENCHMARK_CAPTURE(enginePass, WipeRightBand, EnginePass{151, tedRight})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(enginePass, WipeDownBand, EnginePass{151, tedDown})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(enginePass, WipeRightBand8, EnginePass{151, tedRight, 8})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(enginePass, WipeRightHardEdge, EnginePass{151, tedRight, 0, 100, false, false, 0, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(enginePass, WipeCorner, EnginePass{151, tedDownRight})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(enginePass, WipeOut, EnginePass{151, tedOut})->Unit(benchmark::kMillisecond);
// Blocks of 100 pixels (19 x 11), of 8 (240 x 135), jigsaw pieces, and one-pixel blocks, whose steps of
// thousands of blocks go through the mask.
BENCHMARK_CAPTURE(enginePass, BlocksRandom, EnginePass{2})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(enginePass, BlocksSpiralDual, EnginePass{18, tedNone, 0, 100, false, true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(enginePass, BlocksSmallSweep, EnginePass{4, tedNone, 0, 8})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(enginePass, BlocksPuzzle, EnginePass{2, tedNone, 0, 100, true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(enginePass, BlocksSmallPuzzle, EnginePass{13, tedNone, 0, 8, true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(enginePass, BlocksOnePixel, EnginePass{2, tedNone, 0, 8, false, false, 1})
    ->Unit(benchmark::kMillisecond);

void BM_ZoomFrame(benchmark::State& state) {
    Frames f;
    TTETransitionData data = f.data();
    data.work = nullptr;
    TZoomTransition zoom;
    const QImage bitmap = picture(3);
    zoom.bitmapToZoom = &bitmap;
    zoom.zoomWidth = 960;
    zoom.zoomOrigin = QPoint(480, 270);
    zoom.zoomRect = lumi::show::TRectI{0, 0, W, H};
    const int units = zoom.Initialize(data);
    int position = 1;
    for (auto _ : state) {
        zoom.RenderFrame(data, position, 1, units, position - 1);
        position = position % (units - 1) + 1;
        benchmark::ClobberMemory();
    }
    zoom.Finalize(data);
}
BENCHMARK(BM_ZoomFrame)->Unit(benchmark::kMillisecond);

} // namespace
