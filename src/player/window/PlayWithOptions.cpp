/*
 * Starts a play run from the parsed options. Unless the caller passes its own sounds, it creates a
 * SlideSoundsBackEnd for the run: heard through the device, or mixed in step with the clock when
 * headless. A windowed run builds TSlidePrepForm with a cell painter for the Go To Slide dialog
 * and calls PlayShow. A headless run fills HeadlessOptions (screen size, dpi, aspect ratio, time
 * limit, frame cost, key script, frame saver, trace) and plays through HeadlessHost. A bad key
 * script or an output that cannot be created returns -1 before anything plays.
 */
#include "player/window/PlayWithOptions.h"

#include "platform/Display.h"
#include "player/HeadlessHost.h"
#include "player/PlayerTrace.h"
#include "player/SlideSoundsBackEnd.h"
#include "player/window/PlayerWindow.h"
#include "render/ThumbnailCell.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace lumi::player {

namespace {

// Every failure message goes to standard error with the "lumi play:" prefix.
void complain(const QString& text) {
    std::fprintf(stderr, "lumi play: %s\n", text.toLocal8Bit().constData());
}

} // namespace

int playWithOptions(show::TSlideShow& show, ZipAccess* zipComponent, const PlayerOptions& options,
                    const PlayerEngines& engines, SlideSounds* sounds) {
    // The sound back end unless the caller brings its own sounds: heard through the device, or mixed
    // in step with the virtual clock of a headless run.
    std::unique_ptr<SlideSoundsBackEnd> soundBackEnd;
    if (!sounds) {
        soundBackEnd = std::make_unique<SlideSoundsBackEnd>(
            show, zipComponent,
            options.headless ? SlideSoundsBackEnd::Output::FollowClock : SlideSoundsBackEnd::Output::Device);
        sounds = soundBackEnd.get();
    }
    PlayServices services;
    services.engines = engines;
    services.sounds = sounds;
    if (!options.headless) {
        // Captures show by reference, which holds because the window and PlayShow both finish
        // inside this call. The QRect's inclusive right and bottom become one-past values: a cell
        // at x 0 that is 76 wide gives left 0 and right 76.
        player::window::CellPainter cells = [&show](QPainter& painter, show::TSlide& slide, int index,
                                                    bool selected, const QRect& r) {
            render::DrawThumbnailCell(painter, slide, index, *show.StyleSheet, selected,
                                      show::TRectI{r.left(), r.top(), r.right() + 1, r.bottom() + 1},
                                      QApplication::palette());
        };
        player::window::TSlidePrepForm window(show.AspectRatio, cells);
        return PlayShow(show, 0, zipComponent, window, services);
    }

    HeadlessOptions headless;
    // An explicit size wins; otherwise the current display's screen size is used, with the
    // display's logical dpi either way.
    headless.screenSize = options.size.value_or(platform::currentDisplay().screenSize);
    headless.dpi = platform::currentDisplay().logicalDpi;
    headless.aspectRatio = show.AspectRatio;
    headless.untilMs = options.untilMs;
    // Frames per second become a per-frame cost in microseconds (25 fps gives 40000); 0 or less
    // keeps the host's default.
    if (options.fps > 0)
        headless.frameCostUs = 1000000 / options.fps;
    if (!options.keys.isEmpty()) {
        QString error;
        // On failure the parser fills `error`, which is reported with the option name.
        auto script = parseKeyScript(options.keys, error);
        if (!script) {
            complain(QStringLiteral("--keys: %1").arg(error));
            return -1;
        }
        headless.script = std::move(*script);
    }
    if (!options.framesDir.isEmpty()) {
        if (!QDir().mkpath(options.framesDir)) {
            complain(QStringLiteral("%1: cannot create the folder").arg(options.framesDir));
            return -1;
        }
        const QDir dir(options.framesDir);
        const int every = options.every;
        // n counts every frame handed over; only every `every`-th one is saved, numbered n / every
        // with six zero-padded digits. With every 5, frames 0, 5 and 10 become frame-000000,
        // frame-000001 and frame-000002.
        headless.frameSink = [dir, every, n = 0](const QImage& screen, qint64) mutable {
            if (n % every == 0)
                screen.save(dir.filePath(QStringLiteral("frame-%1.png").arg(n / every, 6, 10, QChar(u'0'))));
            ++n;
        };
    }
    // Declared before the trace so the trace is destroyed first, and both outlive PlayShow.
    QFile traceFile;
    std::unique_ptr<PlayerTrace> trace;
    if (!options.traceFile.isEmpty()) {
        // "-" writes the trace to standard output; any other name is opened for writing and
        // truncated.
        const bool ok = options.traceFile == u"-"
                            ? traceFile.open(stdout, QIODevice::WriteOnly)
                            : (traceFile.setFileName(options.traceFile),
                               traceFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (!ok) {
            complain(QStringLiteral("%1: cannot write the trace").arg(options.traceFile));
            return -1;
        }
        trace = std::make_unique<PlayerTrace>(traceFile);
        services.observer = trace.get();
        // Sounds passed in by the caller are not connected to the trace; only the back end made
        // here is.
        if (soundBackEnd)
            soundBackEnd->setObserver(trace.get());
    }
    // The options are moved into the host, so `headless` is not used after this.
    HeadlessHost host(std::move(headless));
    return PlayShow(show, 0, zipComponent, host, services);
}

} // namespace lumi::player
