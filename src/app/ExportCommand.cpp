// lumi export PATH -o OUT.mp4|OUT.mkv|OUT.webm [options]: the show played headless, written as a video.
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/Commands.h"

#include "export/ExportProgress.h"
#include "export/ShowExport.h"
#include "launcher/Launch.h"
#include "player/KeyScript.h"
#include "player/ZipComponentAccess.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <limits>
#include <optional>
#include <unistd.h>

namespace lumi::app {

// The order is: parse arguments, check the container, size and file, then let the launcher load
// PATH and call back into playShow, where the export itself runs. The outcome is read from
// `result` only after runLauncher returns.
int exportCommand(const QStringList& args) {
    QString path;
    exporter::ExportOptions options;
    launcher::LaunchSettings settings;
    bool quiet = false;
    const CommandLine line(
        "export",
        "Plays a show (a packaged program, a zip archive or a show file) once in virtual time and writes it\n"
        "as a video: H.264 and AAC in .mp4 and .mkv, VP9 and Opus in .webm.",
        {text("PATH", {}, path, "the show").required("what to export? (lumi export PATH -o OUT.mp4)"),
         text("-o", "OUT", options.output, "the video file: .mp4, .mkv or .webm")
             .required("where to? (-o OUT.mp4, OUT.mkv or OUT.webm)"),
         app::size("--size", options.size, "picture size (default 1920x1080; even numbers)"),
         integer("--fps", "F", options.fps, 1, 1000, "frames per second (default 30)"),
         integer("--crf", "N", options.crf, 0, 51, "constant quality, lower is better (default 20)"),
         integer("--until", "MS", options.untilMs, 0, std::numeric_limits<qint64>::max(),
                 "stop the show at virtual time MS"),
         custom("--keys", "SCRIPT", "input at virtual times, as for lumi play --headless",
                [&options](const QString& value) {
                    QString error;
                    auto script = player::parseKeyScript(value, error);
                    if (!script)
                        return QStringLiteral("--keys: %1").arg(error);
                    options.script = std::move(*script);
                    return QString();
                }),
         custom("--password", "P", "the password of archives encrypted with another one",
                [&settings](const QString& value) {
                    settings.password = value.toLatin1();
                    return QString();
                }),
         flag("--quiet", quiet, "no progress")});
    if (const auto status = line.parse(args))
        return *status;
    encode::Container container;
    // The container comes from OUT's extension, so a name like out.avi fails here, before any Qt
    // application starts.
    if (!encode::containerForName(options.output, container))
        return line.fail(QStringLiteral("%1: the name must end in .mp4, .mkv or .webm").arg(options.output));
    // A width or height not divisible by 2 fails: 1921x1080 fails because 1921 % 2 is 1.
    if (options.size.width() % 2 || options.size.height() % 2)
        return line.fail(QStringLiteral("--size: width and height must be even"));
    if (!QFileInfo(path).isFile())
        return line.fail(QStringLiteral("%1: no such file").arg(path));
    // Past a file size limit a write then fails with "File too large" and the export cleans up,
    // instead of the process ending with the partial file in place.
    std::signal(SIGXFSZ, SIG_IGN);

    // The second argument asks for a headless start, so no window is shown while the show plays in
    // virtual time.
    const auto app = startApplication(QtNeeds::Windows, true);
    std::optional<exporter::ExportProgress> progress;
    QElapsedTimer elapsed;
    std::optional<exporter::ExportResult> result;
    // The launcher calls this once it has loaded the show. It captures locals by reference, which
    // outlive runLauncher, and it returns 0 whatever the export's outcome, so failures show up
    // only through `result`.
    settings.player.playShow = [&](show::TSlideShow& show, zip::ZipComponent* zip) {
        std::optional<player::ZipComponentAccess> access;
        if (zip)
            access.emplace(*zip);
        if (!quiet) {
            // Without --quiet the show is first measured, so the progress line knows the total
            // virtual length. Each progress call then reports virtual milliseconds against
            // wall-clock time.
            const qint64 totalMs =
                exporter::measureShowMs(show, access ? &*access : nullptr, options, player::realEngines());
            progress.emplace(stderr, isatty(fileno(stderr)) != 0, totalMs);
            options.progress = [&](qint64 ms) { progress->update(ms, elapsed.elapsed()); };
        }
        // The clock starts after the measuring pass, so the elapsed time covers only the export.
        elapsed.start();
        result = exporter::exportShow(show, access ? &*access : nullptr, options, player::realEngines());
        // finish takes milliseconds: a lengthUs of 12,500,000 becomes 12500.
        if (progress && result->ok)
            progress->finish(result->lengthUs / 1000, elapsed.elapsed());
        return 0;
    };
    const QString full = QFileInfo(path).absoluteFilePath();
    int status = 0;
    {
        // The message sink is installed only for the launcher's run and removed when this block
        // ends.
        InstalledMessageSink sink;
        status = launcher::runLauncher(full, launcher::detectSource(full), std::move(settings));
    }
    // An empty result means playShow was never called. A zero status is then reported as a show
    // with no slides, and any other status as a show that could not be loaded.
    if (!result) {
        if (status == 0)
            return line.fail(QStringLiteral("%1: the show has no slides").arg(path));
        return line.fail(QStringLiteral("%1: the show could not be loaded").arg(path));
    }
    if (!result->ok)
        return line.fail(result->error);
    return 0;
}

} // namespace lumi::app
