// Program entry: a packaged player when a show package is attached to this executable, otherwise the
// bare player `lumi`, the command-line tool.
#include "app/Commands.h"
#include "launcher/Launch.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace {

using Command = int (*)(const QStringList&);

const std::map<QString, Command>& commands() {
    static const std::map<QString, Command> table{
        {QStringLiteral("info"), lumi::app::infoCommand},
        {QStringLiteral("demo-show"), lumi::app::demoShowCommand},
        {QStringLiteral("play"), lumi::app::playCommand},
        {QStringLiteral("pack"), lumi::app::packCommand},
        {QStringLiteral("render"), lumi::app::renderCommand},
        {QStringLiteral("transition"), lumi::app::transitionCommand},
        {QStringLiteral("export"), lumi::app::exportCommand},
    };
    return table;
}

void printUsage(FILE* to) {
    std::fputs("usage: lumi <command> [options]\n"
               "\n"
               "commands:\n"
               "  info PATH [--json] [--dpi N]   print what a show file holds\n"
               "  demo-show OUT [--release R]    write the built-in demo show file\n"
               "  play PATH [--password P]       play a packaged program, a show archive or a show file\n"
               "  pack SHOW [MEDIA...] -o OUT [--password P]\n"
               "                                 write a self-contained player for a show\n"
               "  render PATH --slide N [--size WxH] [--dpi N] -o OUT.png\n"
               "                                 compose one slide of a show into a PNG\n"
               "  transition N --from A --to B [options] -o DIR\n"
               "                                 render a transition's frames headless\n"
               "  export PATH -o OUT.mp4 [options]\n"
               "                                 write a show as a video file (.mp4, .mkv, .webm)\n"
               "\n"
               "Run `lumi <command> --help` for the options of a command.\n",
               to);
}

// Commands that draw (fonts, painters) need a GUI application even without a display.
bool drawsPictures(const char* command) { return std::strcmp(command, "render") == 0; }

// A GUI application when a display is there (the screen's resolution then converts show geometry),
// else a plain one (96 dpi); drawing commands get the offscreen platform then.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv) {
    const bool display = qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
                         qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    if (display)
        return std::make_unique<QGuiApplication>(argc, argv);
    if (drawsPictures(argv[1])) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

// Commands that open windows (the launcher's) need a widget application.
// An export plays the show headless.
bool exportsVideo(const char* command) { return std::strcmp(command, "export") == 0; }
bool needsWidgets(const char* command) { return std::strcmp(command, "play") == 0 || exportsVideo(command); }
// Commands that draw text need a GUI application, offscreen when there is no display.
bool drawsText(const char* command) { return std::strcmp(command, "demo-show") == 0; }

bool hasArgument(int argc, char** argv, const char* wanted) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], wanted) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // A program with a show attached reads no arguments: every start plays the show once.
    const QString self = lumi::launcher::ownExecutablePath();
    if (lumi::launcher::hasAttachedPackage(self)) {
        auto app = lumi::app::makeWidgetApplication(argc, argv, false);
        return lumi::app::runPackagedProgram(self);
    }
    if (argc < 2) {
        auto app = lumi::app::makeWidgetApplication(argc, argv, false);
        return lumi::app::noShowAttached();
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        printUsage(stdout);
        return 0;
    }
    if (drawsText(argv[1]) && !qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool headless = hasArgument(argc, argv, "--headless") || exportsVideo(argv[1]);
    auto app = needsWidgets(argv[1]) ? lumi::app::makeWidgetApplication(argc, argv, headless) : makeApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumi"));
    const QStringList args = QCoreApplication::arguments().mid(2);
    const auto it = commands().find(QString::fromLocal8Bit(argv[1]));
    if (it == commands().end()) {
        std::fprintf(stderr, "lumi: unknown command '%s'\n", argv[1]);
        printUsage(stderr);
        return 2;
    }
    return it->second(args);
}
