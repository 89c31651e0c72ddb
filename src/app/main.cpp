// Program entry of the bare player `lumi`: the command-line tool.
#include "app/Commands.h"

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
        {QStringLiteral("transition"), lumi::app::transitionCommand},
    };
    return table;
}

void printUsage(FILE* to) {
    std::fputs("usage: lumi <command> [options]\n"
               "\n"
               "commands:\n"
               "  info PATH [--json] [--dpi N]   print what a show file holds\n"
               "  demo-show OUT [--release R]    write the built-in demo show file\n"
               "  transition N --from A --to B -o DIR   render a transition's frames headless\n"
               "\n"
               "Run `lumi <command> --help` for the options of a command.\n",
               to);
}

// A GUI application when a display is there (the screen's resolution then converts show geometry),
// else a plain one (96 dpi).
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv) {
    const bool display = qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
                         qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    if (display)
        return std::make_unique<QGuiApplication>(argc, argv);
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        printUsage(stderr);
        return 2;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        printUsage(stdout);
        return 0;
    }
    auto app = makeApplication(argc, argv);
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
