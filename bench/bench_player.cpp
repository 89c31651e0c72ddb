// The player's step: from the slide timer firing to the first transition frame on screen, with the
// next slide composed ahead (the goal is under 5 ms at 1920 x 1080).
#include "platform/Clock.h"
#include "player/HeadlessHost.h"
#include "player/PlayerCore.h"
#include "show/SlideShow.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace lumi;

namespace {

using SteadyClock = std::chrono::steady_clock;

std::unique_ptr<show::TSlideShow> loopingShow(int count) {
    auto show = std::make_unique<show::TSlideShow>();
    show->LoopShow = true;
    show->AspectRatio = 1080.0f / 1920.0f;
    for (int i = 0; i < count; ++i) {
        auto* slide = new show::TSlide(show.get());
        slide->FileName = QStringLiteral("/nonexistent/%1.png").arg(i);
        slide->Additional_Time = 0; // every timer tick is a step
        slide->InsertSlide(*show, show->count());
    }
    return show;
}

void StepToFirstFrame(benchmark::State& state) {
    const QSize size(int(state.range(0)), int(state.range(1)));
    auto show = loopingShow(3);
    player::HeadlessOptions options;
    options.screenSize = size;
    options.aspectRatio = show->AspectRatio;
    SteadyClock::time_point firstFrame;
    bool presented = false;
    options.frameSink = [&](const QImage&, qint64) {
        if (!presented) {
            firstFrame = SteadyClock::now();
            presented = true;
        }
    };
    player::HeadlessHost host(options);
    player::PlayerEngines engines{
        // Composition runs after the step's first frame; a flat fill keeps it out of the way.
        [](show::TSlide& slide, QImage& bitmap, quint8, QRegion& changed, const QByteArray*) {
            bitmap.fill(QColor::fromHsv((slide.SlideNumber * 70) % 360, 200, 200));
            changed = QRegion(bitmap.rect());
        },
        // The transition's first frame: the whole new picture.
        [](show::TTransition&, const QImage& newBitmap, transitions::TransitionSurface& control,
           show::TSlide*, const transitions::AbortQuery&, const std::vector<quint8>&) {
            control.beginOverlay();
            control.canvas() = newBitmap;
            control.present(newBitmap, newBitmap.rect());
            control.endOverlay();
            return 0;
        },
    };
    player::SlideSounds silence;
    show->NumberSlides();
    player::PlayerCore core(*show, 0, nullptr, host, engines, silence);
    core.setRepeatShow(true);
    core.StartShow();
    for (auto _ : state) {
        presented = false;
        const auto start = SteadyClock::now();
        core.SlideTimerTimer();
        state.SetIterationTime(std::chrono::duration<double>(firstFrame - start).count());
    }
    core.FormClose();
}

} // namespace

BENCHMARK(StepToFirstFrame)
    ->Args({1920, 1080})
    ->Args({1280, 720})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
