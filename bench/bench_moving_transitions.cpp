// The slide, roll, pan and float per presented frame at 1920 x 1080, beside a plain copy of one frame.
// Goal: at most 2 x a frame copy per frame (the cold copy: a pass's pictures do not fit the cache). Each figure is a whole 3 s pass at 60 fps (about 180
// frames) per iteration, Initialize and Finalize included, and the copy of the changed part of the
// work image to the screen for the roll, which draws off screen.
#include "transitions/Float.h"
#include "transitions/Pan.h"
#include "transitions/PixelOps.h"
#include "transitions/Roll.h"
#include "transitions/ScaledCopy.h"
#include "transitions/Slide.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <vector>

using namespace lumi::transitions;
using namespace lumi::show;

namespace {

constexpr int W = 1920, H = 1080;

QImage picture(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgb((x * 7 + seed) & 0xFF, (y * 3 + seed * 5) & 0xFF, (x ^ y) & 0xFF);
    }
    return image;
}

// The frame's changed part, as the engine's Present sees it.
template <class Effect> struct Presented : Effect {
    using Effect::Effect;
    QRect changed() const { return this->m_updateRect; }
};

void BM_FrameCopy(benchmark::State& state) {
    const QImage source = picture(W, H, 1);
    QImage target = picture(W, H, 2);
    for (auto _ : state) {
        copyWhole(source, target);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMillisecond);

// The same copy out of the cache, as in a pass, whose pictures together outgrow it: each copy takes
// the next of four picture pairs.
void BM_FrameCopyCold(benchmark::State& state) {
    std::vector<QImage> sources, targets;
    for (int i = 0; i < 4; ++i) {
        sources.push_back(picture(W, H, i));
        targets.push_back(picture(W, H, i + 4));
    }
    size_t i = 0;
    for (auto _ : state) {
        copyWhole(sources[i], targets[i]);
        i = (i + 1) % sources.size();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameCopyCold)->Unit(benchmark::kMillisecond);

// One whole pass per iteration in the steps of a 3 s run at 60 fps; reported per frame.
template <class Effect> void pass(benchmark::State& state, Effect& effect) {
    const QImage source = picture(W, H, 1);
    QImage destination = picture(W, H, 2), screen = picture(W, H, 1), work, s;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s = source.copy();
        copyWhole(source, screen);
        QImage t = destination.copy();
        TTETransitionData data;
        data.source = &s;
        data.destination = &t;
        data.frameCanvas = &screen;
        data.width = W;
        data.height = H;
        if (effect.NeedsWorkImage()) {
            work = QImage(W, H, QImage::Format_RGB32);
            data.work = &work;
        }
        state.ResumeTiming();
        const int units = effect.Initialize(data);
        const int step = std::max(1, units / 180);
        frames = 0;
        for (int p = step; p < units; p += step, ++frames) {
            effect.RenderFrame(data, p, step, units, p - step);
            if (data.work) copyRect(work, screen, effect.changed());
        }
        effect.Finalize(data);
        benchmark::ClobberMemory();
    }
    state.counters["per_frame"] = benchmark::Counter(
        double(frames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void slide(benchmark::State& state, TTEEffectDirection direction, bool out, bool stretchNew, bool squeezeOld,
           bool covered = false) {
    Presented<TSlideTransition> effect;
    effect.setDirection(direction);
    effect.SlideOut = out;
    effect.ElasticDst = stretchNew;
    effect.ElasticSrc = squeezeOld;
    effect.covered = covered;
    pass(state, effect);
}

void BM_SlideInRight(benchmark::State& s) {
    slide(s, tedRight, false, false, false);
}
void BM_SlideInRightCovered(benchmark::State& s) {
    slide(s, tedRight, false, false, false, true);
}
void BM_SlideOutDown(benchmark::State& s) {
    slide(s, tedDown, true, false, false);
}
void BM_SlideStretchAndSqueezeRight(benchmark::State& s) {
    slide(s, tedRight, false, true, true);
}
void BM_SlideStretchAndSqueezeDown(benchmark::State& s) {
    slide(s, tedDown, false, true, true);
}
void BM_SlideDiagonalIn(benchmark::State& s) {
    slide(s, tedDownRight, false, false, false);
}
void BM_SlideDiagonalSqueeze(benchmark::State& s) {
    slide(s, tedUpLeft, false, false, true);
}
void BM_SlideIn(benchmark::State& s) {
    slide(s, tedIn, false, false, false);
}
void BM_SlideOut(benchmark::State& s) {
    slide(s, tedOut, false, false, false);
}
BENCHMARK(BM_SlideInRight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlideInRightCovered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlideOutDown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlideStretchAndSqueezeRight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlideStretchAndSqueezeDown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlideDiagonalIn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlideDiagonalSqueeze)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlideIn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlideOut)->Unit(benchmark::kMillisecond);

void roll(benchmark::State& state, TTEEffectDirection direction, bool unroll) {
    Presented<TRollTransition> effect;
    effect.setDirection(direction);
    effect.setSize(60);
    effect.Use3D = true;
    effect.Unroll = unroll;
    pass(state, effect);
}
void BM_RollUnrollRightShaded(benchmark::State& s) {
    roll(s, tedRight, true);
}
void BM_RollUpDownShaded(benchmark::State& s) {
    roll(s, tedDown, false);
}
BENCHMARK(BM_RollUnrollRightShaded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RollUpDownShaded)->Unit(benchmark::kMillisecond);

void pan(benchmark::State& state, int style) {
    const QImage big = picture(W * 3 / 2, H, 3);
    Presented<TPanTransition> effect(big);
    effect.setStyle(style);
    pass(state, effect);
}
void BM_PanStyle0(benchmark::State& s) {
    pan(s, 0);
}
void BM_PanStyle1(benchmark::State& s) {
    pan(s, 1);
}
BENCHMARK(BM_PanStyle0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanStyle1)->Unit(benchmark::kMillisecond);

void floatPass(benchmark::State& state, const QRegion* region, int style) {
    Presented<TFloatTransition> effect;
    effect.region = region;
    effect.setStyle(style);
    effect.setDirection(tedRight);
    pass(state, effect);
}
// A picture in the middle with a caption below it, as composition reports them.
const QRegion kPictureAndCaption = QRegion(480, 200, 960, 640) + QRegion(560, 900, 800, 80);
void BM_FloatPictureRegion(benchmark::State& s) {
    floatPass(s, &kPictureAndCaption, 0);
}
void BM_FloatWholeFrame(benchmark::State& s) {
    floatPass(s, nullptr, 0);
}
void BM_FloatAcross(benchmark::State& s) {
    floatPass(s, &kPictureAndCaption, 1);
}
BENCHMARK(BM_FloatPictureRegion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatWholeFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatAcross)->Unit(benchmark::kMillisecond);

} // namespace

namespace {
// The scaled copy alone: the picture into a share of the frame's width (range(0) per mille).
void BM_ScaleIntoWidth(benchmark::State& state) {
    const QImage source = picture(W, H, 1);
    QImage target = picture(W, H, 2);
    const QRect area(0, 0, int(W * state.range(0) / 1000), H);
    for (auto _ : state) {
        scaleInto(source, target, area);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScaleIntoWidth)->Arg(950)->Arg(750)->Arg(500)->Arg(250)->Unit(benchmark::kMillisecond);
} // namespace
