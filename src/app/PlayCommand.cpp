// lumi play PATH [--password P] [player options...], the packaged program's run and the bare program.
#include "app/Commands.h"

#include "launcher/Launch.h"
#include "platform/qt/QtMessageSink.h"
#include "show/SlideShow.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>

namespace lumi::app {

namespace {

// The play step at the seam between launcher and player.
// TODO(player): hand the show to PlayShow here. Until the player is built in, the show is numbered and
// play ends at once on its first slide.
launcher::ShowPlayer showPlayer() {
    launcher::ShowPlayer player;
    player.playShow = [](show::TSlideShow& show, zip::ZipComponent*, const QStringList&) {
        show.NumberSlides();
        return 0;
    };
    return player;
}

// Message boxes as windows, or on standard error when headless, for the lifetime of a run.
class InstalledMessageSink {
public:
    InstalledMessageSink() { platform::setMessageSink(&m_sink); }
    ~InstalledMessageSink() { platform::setMessageSink(nullptr); }

private:
    platform::QtMessageSink m_sink;
};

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
                       "Options after PATH that are not --password go to the player.\n",
                       stdout);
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
    if (!QFileInfo(path).isFile()) return fail(command, QStringLiteral("%1: no such file").arg(path));
    InstalledMessageSink sink;
    const QString full = QFileInfo(path).absoluteFilePath();
    return launcher::runLauncher(full, launcher::detectSource(full), std::move(settings));
}

} // namespace lumi::app
