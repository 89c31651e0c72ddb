// The cost of one transition frame at 1920 x 1080 beside a plain copy of one frame. Goal: blend and
// hard-edged frames at most 2 x a frame copy, soft-edged frames at most 4 x. Masked effects are
// measured per frame over a whole 3 s pass at 60 fps (about 180 frames).
#include "transitions/Blend.h"
#include "transitions/Circle.h"
#include "transitions/Diagonal.h"
#include "transitions/Interlaced.h"
#include "transitions/PixelOps.h"
#include "transitions/Radial.h"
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

// One whole pass per iteration, in the steps of a 3 s run at 60 fps; reported per frame.
void maskedPass(benchmark::State& state, TMaskedTransition& effect) {
    Frames f;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        copyWhole(f.source, f.work);
        TTETransitionData data = f.data();
        if (!effect.UsesSmoothing())
            data.source = &f.work; // hard edges draw straight into the source image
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

template <typename Effect> void shapePass(benchmark::State& state) {
    Effect effect;
    effect.setStyle(int(state.range(0)));
    effect.setSubStyle(int(state.range(1)));
    effect.setSmoothingLevel(int(state.range(2)));
    maskedPass(state, effect);
}

void BM_CircleHardFrame(benchmark::State& state) {
    TCircleTransition circle;
    maskedPass(state, circle);
}
void BM_CircleSoftFrame(benchmark::State& state) {
    TCircleTransition circle;
    circle.setSmoothingLevel(3);
    maskedPass(state, circle);
}
BENCHMARK(BM_CircleHardFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CircleSoftFrame)->Unit(benchmark::kMillisecond);

// Arguments: style, sub-style, smoothing level.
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
