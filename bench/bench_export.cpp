// Exporting the demo show at 1920 x 1080 and 30 fps: the ratio of show length to export time (the goal
// is above 1, faster than real time, on a 2-core machine), and where the time goes: the play itself
// (composition, transitions, the sound mix), the colour conversion and the encoding.
#include "export/ShowExport.h"
#include "platform/encode/VideoEncoder.h"
#include "player/HeadlessHost.h"
#include "player/PlayShow.h"
#include "player/SlideSoundsBackEnd.h"
#include "show/SlideShow.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sys/resource.h>

using namespace lumi;

namespace {

using SteadyClock = std::chrono::steady_clock;
const QSize FullHd(1920, 1080);

double seconds(SteadyClock::duration d) { return std::chrono::duration<double>(d).count(); }

// CPU time of the whole process (every encoder thread included), in seconds.
double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The demo show written by `lumi demo-show` into `dir`; null (after SkipWithError) on failure.
std::unique_ptr<show::TSlideShow> demoShow(const QTemporaryDir& dir, benchmark::State& state) {
    const QString lumi = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lumi"));
    const QString folder = dir.filePath(QStringLiteral("demo"));
    auto show = std::make_unique<show::TSlideShow>();
    if (QProcess::execute(lumi, {QStringLiteral("demo-show"), folder}) != 0 ||
        !show->LoadFromFile(QDir(folder).filePath(QStringLiteral("demo.bld")))) {
        state.SkipWithError("lumi demo-show failed");
        return nullptr;
    }
    return show;
}

// The real engines, with the time spent in each added up.
struct TimedEngines {
    SteadyClock::duration compose{};
    SteadyClock::duration transitions{};
    player::PlayerEngines engines;

    TimedEngines() {
        const player::PlayerEngines real = player::realEngines();
        engines.compose = [this, real](show::TSlide& slide, QImage& bitmap, quint8 flags, QRegion& changed,
                                       const render::PreloadedPicture* preloaded) {
            const auto start = SteadyClock::now();
            real.compose(slide, bitmap, flags, changed, preloaded);
            compose += SteadyClock::now() - start;
        };
        engines.runTransition = [this, real](show::TTransition& t, const QImage& bitmap,
                                             transitions::TransitionSurface& control, show::TSlide* slide,
                                             const transitions::AbortQuery& abort,
                                             const std::vector<quint8>& pool) {
            const auto start = SteadyClock::now();
            const int result = real.runTransition(t, bitmap, control, slide, abort, pool);
            transitions += SteadyClock::now() - start;
            return result;
        };
        engines.decodePicture = real.decodePicture;
    }
};

// The whole export of the demo show, as `lumi export` does it after loading.
void ExportDemo(benchmark::State& state) {
    QTemporaryDir dir;
    auto show = demoShow(dir, state);
    if (!show)
        return;
    for (auto _ : state) {
        TimedEngines timed;
        exporter::ExportOptions options;
        options.output = dir.filePath(QStringLiteral("demo.mp4"));
        options.size = FullHd;
        options.fps = 30;
        const double cpuBefore = processCpuSeconds();
        const auto start = SteadyClock::now();
        const exporter::ExportResult result = exporter::exportShow(*show, nullptr, options, timed.engines);
        const double wall = seconds(SteadyClock::now() - start);
        if (!result.ok) {
            state.SkipWithError(result.error.toStdString().c_str());
            return;
        }
        state.SetIterationTime(wall);
        const double showSeconds = double(result.lengthUs) / 1e6;
        state.counters["show_s"] = showSeconds;
        state.counters["export_s"] = wall;
        state.counters["cpu_s"] = processCpuSeconds() - cpuBefore;
        state.counters["ratio"] = showSeconds / wall;
        state.counters["frames"] = double(result.frames);
        // The encoder's work inside the presents of a transition counts here as transition time.
        state.counters["compose_s"] = seconds(timed.compose);
        state.counters["transitions_s"] = seconds(timed.transitions);
    }
}

// The play alone: the same run with no encoder (composition, transitions, the sound mix, the host).
void PlayDemoWithoutEncoding(benchmark::State& state) {
    QTemporaryDir dir;
    auto show = demoShow(dir, state);
    if (!show)
        return;
    for (auto _ : state) {
        TimedEngines timed;
        show->LoopShow = false;
        player::SlideSoundsBackEnd sounds(*show, nullptr, player::SlideSoundsBackEnd::Output::FollowClock);
        player::HeadlessOptions options;
        options.screenSize = FullHd;
        options.aspectRatio = show->AspectRatio;
        options.frameCostUs = 1000000 / 30;
        qint64 screens = 0;
        options.frameSink = [&](const QImage&, qint64) { ++screens; };
        player::PlayServices services;
        services.engines = timed.engines;
        services.sounds = &sounds;
        const auto start = SteadyClock::now();
        double showSeconds = 0;
        {
            player::HeadlessHost host(options);
            player::PlayShow(*show, 0, nullptr, host, services);
            showSeconds = double(host.nowMs()) / 1000.0;
        }
        const double wall = seconds(SteadyClock::now() - start);
        state.SetIterationTime(wall);
        state.counters["show_s"] = showSeconds;
        state.counters["play_s"] = wall;
        state.counters["screens"] = double(screens);
        state.counters["compose_s"] = seconds(timed.compose);
        state.counters["transitions_s"] = seconds(timed.transitions);
    }
}

// An encoder of 1920 x 1080 frames writing into `dir`; null (after SkipWithError) when it cannot start.
std::unique_ptr<encode::VideoEncoder> fullHdEncoder(const QTemporaryDir& dir, benchmark::State& state) {
    encode::EncoderSettings settings;
    settings.path = dir.filePath(QStringLiteral("bench.mp4"));
    settings.size = FullHd;
    QString error;
    auto encoder = encode::VideoEncoder::open(settings, error);
    if (!encoder)
        state.SkipWithError(error.toStdString().c_str());
    return encoder;
}

// A 1920 x 1080 picture whose neighbouring pixels differ; `seed` gives another one.
QImage pattern(int seed) {
    QImage picture(FullHd, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            row[x] = qRgb((x + seed) & 255, (y * (seed + 1)) & 255, (x + y + 90 * seed) & 255);
    }
    return picture;
}

// One 1920 x 1080 picture into the encoder's 4:2:0 planes: the colour conversion, once per new screen.
void ConvertPicture(benchmark::State& state) {
    QTemporaryDir dir;
    auto encoder = fullHdEncoder(dir, state);
    if (!encoder)
        return;
    const QImage picture = pattern(0);
    QString error;
    for (auto _ : state)
        if (!encoder->setPicture(picture, error))
            state.SkipWithError(error.toStdString().c_str());
}

// Encoding one frame: a still slide repeating (`changing` 0) or a new picture each frame, as in a
// transition (`changing` 1, the conversion included).
void EncodeFrame(benchmark::State& state) {
    QTemporaryDir dir;
    auto encoder = fullHdEncoder(dir, state);
    if (!encoder)
        return;
    const bool changing = state.range(0) != 0;
    const QImage a = pattern(0), b = pattern(1);
    QString error;
    encoder->setPicture(a, error);
    qint64 n = 0;
    for (auto _ : state) {
        if (changing)
            encoder->setPicture(++n % 2 ? b : a, error);
        if (!encoder->writePicture(error))
            state.SkipWithError(error.toStdString().c_str());
    }
    encoder->finish(error);
}

} // namespace

BENCHMARK(ExportDemo)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(PlayDemoWithoutEncoding)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(ConvertPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(300);
