// lumi play PATH [--password P] [--headless ...], the packaged program's run and the bare program.
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/Commands.h"

#include "launcher/Launch.h"
#include "platform/qt/QtMessageSink.h"
#include "player/KeyScript.h"
#include "player/PlayerCommandLine.h"
#include "player/ZipComponentAccess.h"
#include "player/window/PlayWithOptions.h"
#include "show/SlideShow.h"

#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <optional>

namespace lumi::app {

namespace {

// The play step at the seam between launcher and player: the full-screen window, or the headless host
// with `--headless`.
launcher::ShowPlayer showPlayer(const player::PlayerOptions& options) {
    // The player options are copied into the closure, because the returned ShowPlayer outlives
    // this call.
    launcher::ShowPlayer player;
    player.playShow = [options](show::TSlideShow& show, zip::ZipComponent* zip) {
        std::optional<player::ZipComponentAccess> access;
        if (zip)
            access.emplace(*zip);
        const int result =
            player::playWithOptions(show, access ? &*access : nullptr, options, player::realEngines());
        // A negative result from the player is reported to the launcher as 0.
        return std::max(result, 0);
    };
    return player;
}

} // namespace

// A packaged run reads no arguments: default player options, the executable itself as the program
// source, and the message sink installed for the whole run.
int runPackagedProgram(const QString& self) {
    InstalledMessageSink sink;
    launcher::LaunchSettings settings;
    settings.player = showPlayer({});
    return launcher::runLauncher(self, launcher::LaunchSource::Program, std::move(settings));
}

int noShowAttached() {
    InstalledMessageSink sink;
    return launcher::reportNoShowAttached();
}

// This command checks the options, starts Qt (headless when asked), and hands the file to the
// launcher, which detects whether it is a packaged program, an archive or a show file.
int playCommand(const QStringList& args) {
    QString path;
    launcher::LaunchSettings settings;
    player::PlayerOptions options;
    const CommandLine line(
        "play",
        "Plays a packaged program, a zip archive holding a show, or a show file with its media beside it.",
        {text("PATH", {}, path, "what to play").required("what to play? (lumi play PATH)"),
         custom("--password", "P", "the password of archives encrypted with another one",
                [&settings](const QString& value) {
                    settings.password = value.toLatin1();
                    return QString();
                }),
         flag("--headless", options.headless, "play in virtual time without a window"),
         app::size("--size", options.size, "headless screen size (default: the display's)"),
         text("--frames", "DIR", options.framesDir, "headless: write presented frames to DIR as PNG"),
         integer("--every", "N", options.every, 1, INT_MAX, "... only every Nth frame (default 1)"),
         integer("--fps", "F", options.fps, 1, 1000,
                 "headless: each presented frame costs 1000/F ms of virtual time"),
         text("--trace", "FILE", options.traceFile,
              "headless: one JSON line per event (- for standard output)"),
         custom("--keys", "SCRIPT",
                "headless: input at virtual times, e.g. \"4000:Right,9000:Space,9500:Esc\"\n"
                "(Right Left Enter Backspace Space P Pause Esc F1 NumPad1 Click RightClick\n"
                "Menu:Back Menu:Forward Menu:Pause Menu:Stop Menu:GoTo Resume Abort GoTo:N GoTo:Cancel)",
                [&options](const QString& value) {
                    QString error;
                    // The script is only checked here. The raw text is kept in options.keys for
                    // the player to parse.
                    if (!player::parseKeyScript(value, error))
                        return QStringLiteral("--keys: %1").arg(error);
                    options.keys = value;
                    return QString();
                }),
         integer("--until", "MS", options.untilMs, 0, std::numeric_limits<qint64>::max(),
                 "headless: stop the show at virtual time MS")});
    if (const auto status = line.parse(args))
        return *status;
    // Any option that only makes sense headless counts as given once set. --until counts from 0
    // upward, so --until 0 already requires --headless.
    const bool headlessOnly = !options.framesDir.isEmpty() || !options.traceFile.isEmpty() ||
                              !options.keys.isEmpty() || options.untilMs >= 0 || options.size || options.fps;
    if (headlessOnly && !options.headless)
        return line.fail("--size, --frames, --fps, --trace, --keys and --until need --headless");
    if (!QFileInfo(path).isFile())
        return line.fail(QStringLiteral("%1: no such file").arg(path));
    const auto app = startApplication(QtNeeds::Windows, options.headless);
    settings.player = showPlayer(options);
    // The sink is created after the Qt application, so it is removed before the application is
    // destroyed when this function returns.
    InstalledMessageSink sink;
    const QString full = QFileInfo(path).absoluteFilePath();
    return launcher::runLauncher(full, launcher::detectSource(full), std::move(settings));
}

} // namespace lumi::app
