// lumi play PATH [--password P] [player options...], the packaged program's run and the bare program.
#include "app/Commands.h"

#include "launcher/Launch.h"
#include "player/PlayerCommandLine.h"
#include "player/ZipComponentAccess.h"
#include "show/SlideShow.h"

#include <QApplication>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace lumi::app {

namespace {

// The play step at the seam between launcher and player: the full-screen window, or the headless host
// with `--headless` (the options were checked before the launch).
launcher::ShowPlayer showPlayer() {
    launcher::ShowPlayer player;
    player.playShow = [](show::TSlideShow& show, zip::ZipComponent* zip, const QStringList& arguments) {
        player::PlayerOptions options;
        QString error;
        if (!player::parsePlayerOptions(arguments, options, error)) {
            std::fprintf(stderr, "lumi play: %s\n", error.toLocal8Bit().constData());
            return 0;
        }
        std::optional<player::ZipComponentAccess> access;
        if (zip)
            access.emplace(*zip);
        const int result =
            player::playWithOptions(show, access ? &*access : nullptr, options, player::realEngines());
        return std::max(result, 0);
    };
    return player;
}

} // namespace

std::unique_ptr<QCoreApplication> makeWidgetApplication(int& argc, char** argv, bool headless) {
    const bool display = qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && (headless || !display))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::setHeadlessRequested(headless);
    return std::make_unique<QApplication>(argc, argv);
}

int runPackagedProgram(const QString& self) {
    InstalledMessageSink sink;
    launcher::LaunchSettings settings;
    settings.player = showPlayer();
    return launcher::runLauncher(self, launcher::LaunchSource::Program, std::move(settings));
}

int noShowAttached() {
    InstalledMessageSink sink;
    return launcher::reportNoShowAttached();
}

int playCommand(const QStringList& args) {
    const QString command = QStringLiteral("play");
    QString path;
    launcher::LaunchSettings settings;
    settings.player = showPlayer();
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == u"--help" || args[i] == u"-h") {
            std::fputs("usage: lumi play PATH [--password P] [player options...]\n"
                       "Plays a packaged program, a zip archive holding a show, or a show file with its\n"
                       "media beside it. --password P opens archives encrypted with another password.\n"
                       "Options after PATH that are not --password go to the player:\n",
                       stdout);
            std::fputs(player::playerOptionsHelp(), stdout);
            return 0;
        }
        if (args[i] == u"--password") {
            if (i + 1 >= args.size()) return fail(command, QStringLiteral("--password wants a value"));
            settings.password = args[++i].toLatin1();
        } else if (path.isEmpty() && !args[i].startsWith(u'-')) {
            path = args[i];
        } else {
            settings.playerArguments.append(args[i]);
        }
    }
    if (path.isEmpty()) return fail(command, QStringLiteral("what to play? (lumi play PATH)"));
    player::PlayerOptions options;
    QString error;
    if (!player::parsePlayerOptions(settings.playerArguments, options, error)) return fail(command, error);
    if (!QFileInfo(path).isFile()) return fail(command, QStringLiteral("%1: no such file").arg(path));
    InstalledMessageSink sink;
    const QString full = QFileInfo(path).absoluteFilePath();
    return launcher::runLauncher(full, launcher::detectSource(full), std::move(settings));
}

} // namespace lumi::app
