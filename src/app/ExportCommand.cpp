// lumi export PATH -o OUT.mp4|OUT.mkv|OUT.webm [options]: the show played headless, written as a video.
#include "app/Commands.h"

#include "export/ExportProgress.h"
#include "export/ShowExport.h"
#include "launcher/Launch.h"
#include "player/PlayerCommandLine.h"
#include "player/ZipComponentAccess.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace lumi::app {

namespace {

const char* const Usage =
    "usage: lumi export PATH -o OUT.mp4|OUT.mkv|OUT.webm [options]\n"
    "Plays a show (a packaged program, a zip archive or a show file) once in virtual time and writes\n"
    "it as a video: H.264 and AAC in .mp4 and .mkv, VP9 and Opus in .webm.\n"
    "  -o FILE           the video file to write\n"
    "  --size WxH        picture size (default 1920x1080; even numbers)\n"
    "  --fps F           frames per second (default 30)\n"
    "  --crf N           constant quality, lower is better (default 20)\n"
    "  --until MS        stop the show at virtual time MS\n"
    "  --keys SCRIPT     input at virtual times, as for lumi play --headless\n"
    "  --password P      opens archives encrypted with another password\n"
    "  --quiet           no progress\n";

struct ExportRequest {
    QString path;
    exporter::ExportOptions options;
    std::optional<QByteArray> password;
    bool quiet = false;
};

// The options shared with the headless player (--size, --fps, --until, --keys) are read by its parser.
bool parseRequest(const QStringList& args, ExportRequest& request, QString& error) {
    QStringList playerArgs{QStringLiteral("--headless")};
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == u"-o" || a == u"--password" || a == u"--crf") {
            if (!hasValue) {
                error = QStringLiteral("%1 wants a value").arg(a);
                return false;
            }
            const QString v = args[++i];
            if (a == u"-o") {
                request.options.output = v;
            } else if (a == u"--password") {
                request.password = v.toLatin1();
            } else {
                bool ok = false;
                request.options.crf = v.toInt(&ok);
                if (!ok || request.options.crf < 0 || request.options.crf > 51) {
                    error = QStringLiteral("--crf %1: expected 0 to 51").arg(v);
                    return false;
                }
            }
        } else if (a == u"--quiet") {
            request.quiet = true;
        } else if (a == u"--size" || a == u"--fps" || a == u"--until" || a == u"--keys") {
            playerArgs << a;
            if (hasValue) playerArgs << args[++i];
        } else if (request.path.isEmpty() && !a.startsWith(u'-')) {
            request.path = a;
        } else {
            error = QStringLiteral("unknown option '%1'").arg(a);
            return false;
        }
    }
    player::PlayerOptions player;
    if (!player::parsePlayerOptions(playerArgs, player, error)) return false;
    if (player.size) request.options.size = *player.size;
    if (player.fps) request.options.fps = player.fps;
    request.options.untilMs = player.untilMs;
    if (!player.keys.isEmpty()) request.options.script = *player::parseKeyScript(player.keys, error);
    if (request.path.isEmpty()) {
        error = QStringLiteral("what to export? (lumi export PATH -o OUT.mp4)");
        return false;
    }
    if (request.options.output.isEmpty()) {
        error = QStringLiteral("where to? (-o OUT.mp4, OUT.mkv or OUT.webm)");
        return false;
    }
    encode::Container container;
    if (!encode::containerForName(request.options.output, container)) {
        error = QStringLiteral("%1: the name must end in .mp4, .mkv or .webm").arg(request.options.output);
        return false;
    }
    if (request.options.size.width() % 2 || request.options.size.height() % 2) {
        error = QStringLiteral("--size: width and height must be even");
        return false;
    }
    return true;
}

} // namespace

int exportCommand(const QStringList& args) {
    const QString command = QStringLiteral("export");
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(Usage, stdout);
        return 0;
    }
    // Past a file size limit a write then fails with "File too large" and the export cleans up,
    // instead of the process ending with the partial file in place.
    std::signal(SIGXFSZ, SIG_IGN);
    ExportRequest request;
    QString error;
    if (!parseRequest(args, request, error)) return fail(command, error);
    if (!QFileInfo(request.path).isFile())
        return fail(command, QStringLiteral("%1: no such file").arg(request.path));

    std::optional<exporter::ExportProgress> progress;
    QElapsedTimer elapsed;
    std::optional<exporter::ExportResult> result;
    launcher::LaunchSettings settings;
    settings.password = request.password;
    settings.player.playShow = [&](show::TSlideShow& show, zip::ZipComponent* zip, const QStringList&) {
        std::optional<player::ZipComponentAccess> access;
        if (zip) access.emplace(*zip);
        if (!request.quiet) {
            const qint64 totalMs = exporter::measureShowMs(show, access ? &*access : nullptr, request.options,
                                                           player::realEngines());
            progress.emplace(stderr, isatty(fileno(stderr)) != 0, totalMs);
            request.options.progress = [&](qint64 ms) { progress->update(ms, elapsed.elapsed()); };
        }
        elapsed.start();
        result =
            exporter::exportShow(show, access ? &*access : nullptr, request.options, player::realEngines());
        if (progress && result->ok) progress->finish(result->lengthUs / 1000, elapsed.elapsed());
        return 0;
    };
    const QString full = QFileInfo(request.path).absoluteFilePath();
    int status = 0;
    {
        InstalledMessageSink sink;
        status = launcher::runLauncher(full, launcher::detectSource(full), std::move(settings));
    }
    if (!result) {
        if (status == 0) return fail(command, QStringLiteral("%1: the show has no slides").arg(request.path));
        return fail(command, QStringLiteral("%1: the show could not be loaded").arg(request.path));
    }
    if (!result->ok) return fail(command, result->error);
    return 0;
}

} // namespace lumi::app
