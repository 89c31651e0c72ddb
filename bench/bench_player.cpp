// The player's step: from the slide timer firing to the first transition frame on screen, with the
// next slide composed ahead (the goal is under 5 ms at 1920 x 1080); and the start of the packaged demo.
#include "platform/Clock.h"
#include "player/HeadlessHost.h"
#include "player/PlayerCore.h"
#include "show/SlideShow.h"

#include "launcher/Launch.h"
#include "player/PlayShow.h"
#include "player/ZipComponentAccess.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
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
        slide->Transition.TransitionNumber = 0;
        slide->Transition.Milliseconds = 400;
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
    options.frameCostUs = 40000; // 25 frames a second of virtual time
    // The real composition and transition; each slide enters with a blend.
    const player::PlayerEngines engines = player::realEngines();
    player::SlideSounds silence;
    show->NumberSlides();
    player::keepPictureBuffersInHeap();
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

// From the start of the packaged demo (the launcher window, extraction, loading the show) to the first
// frame of its first slide on screen.
void PackedDemoStartToFirstFrame(benchmark::State& state) {
    const QString lumi = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lumi"));
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("lumi-demo"));
    if (QProcess::execute(lumi, {QStringLiteral("demo-show"), dir.filePath(QStringLiteral("demo"))}) != 0 ||
        QProcess::execute(lumi, {QStringLiteral("pack"), dir.filePath(QStringLiteral("demo/demo.bld")),
                                 QStringLiteral("-o"), program}) != 0) {
        state.SkipWithError("lumi demo-show / lumi pack failed");
        return;
    }
    for (auto _ : state) {
        SteadyClock::time_point firstFrame;
        bool presented = false;
        launcher::LaunchSettings settings;
        settings.tempDirectory = dir.filePath(QStringLiteral("tmp"));
        QDir().mkpath(settings.tempDirectory);
        settings.player.playShow = [&](show::TSlideShow& show, zip::ZipComponent* zip) {
            player::HeadlessOptions options;
            options.screenSize = QSize(1920, 1080);
            options.aspectRatio = show.AspectRatio;
            options.untilMs = 260; // just after the first step
            options.frameSink = [&](const QImage&, qint64) {
                if (!presented) {
                    firstFrame = SteadyClock::now();
                    presented = true;
                }
            };
            player::HeadlessHost host(options);
            player::ZipComponentAccess access(*zip);
            player::PlayServices services;
            services.engines = player::realEngines();
            return player::PlayShow(show, 0, &access, host, services);
        };
        const auto start = SteadyClock::now();
        launcher::runLauncher(program, launcher::LaunchSource::Program, std::move(settings));
        if (!presented) {
            state.SkipWithError("no frame was presented");
            return;
        }
        // The 250 ms the player waits before its first step pass in virtual time, not here.
        state.SetIterationTime(std::chrono::duration<double>(firstFrame - start).count());
    }
}

} // namespace

BENCHMARK(PackedDemoStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK(StepToFirstFrame)
    ->Args({1920, 1080})
    ->Args({1280, 720})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
