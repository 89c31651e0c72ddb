// Program entry: a packaged player when a show package is attached to this executable, otherwise the
// bare player `lumi`, the command-line tool.
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/Commands.h"
#include "launcher/Launch.h"
#include "platform/LibraryLogs.h"

#include <cstdio>

namespace {

// Each entry pairs the exact word typed after the program name with the function that receives the
// remaining arguments and returns the exit status.
struct Command {
    const char* name;
    int (*run)(const QStringList& args);
    const char* summary;
};

// Usage lists the commands in this order, and lookup takes the first entry whose name matches, so
// a repeated name would never run its later entry.
const Command kCommands[] = {
    {"info", lumi::app::infoCommand, "print what a show file holds"},
    {"demo-show", lumi::app::demoShowCommand, "write the built-in demo show"},
    {"play", lumi::app::playCommand, "play a packaged program, a show archive or a show file"},
    {"pack", lumi::app::packCommand, "write a self-contained player for a show"},
    {"render", lumi::app::renderCommand, "compose one slide of a show into a PNG"},
    {"transition", lumi::app::transitionCommand, "render a transition's frames headless"},
    {"export", lumi::app::exportCommand, "write a show as a video file (.mp4, .mkv, .webm)"},
};

void printUsage(FILE* to) {
    std::fputs("usage: lumi <command> [options]\n\ncommands:\n", to);
    for (const Command& c : kCommands)
        std::fprintf(to, "  %-12s %s\n", c.name, c.summary);
    std::fputs("\nRun `lumi <command> --help` for the options of a command.\n", to);
}

} // namespace

int main(int argc, char** argv) {
    lumi::platform::quietQtMessages();
    lumi::app::keepProgramArguments(argc, argv);
    // A program with a show attached reads no arguments: every start plays the show once.
    const QString self = lumi::launcher::ownExecutablePath();
    // The attached-package check comes before any argument is looked at, so arguments given to a
    // packaged program are ignored.
    if (lumi::launcher::hasAttachedPackage(self)) {
        // The application object is kept in a local so that it lives while the packaged program
        // runs.
        const auto app = lumi::app::startApplication(lumi::app::QtNeeds::Windows);
        return lumi::app::runPackagedProgram(self);
    }
    // Only the program name was given (argc is 1), so there is no command to run.
    if (argc < 2) {
        const auto app = lumi::app::startApplication(lumi::app::QtNeeds::Windows);
        return lumi::app::noShowAttached();
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    if (name == u"--help" || name == u"-h") {
        printUsage(stdout);
        return 0;
    }
    QStringList args;
    // Arguments start at argv[2]: the command word itself is not passed to the command.
    for (int i = 2; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    for (const Command& c : kCommands)
        if (name == QLatin1String(c.name))
            return c.run(args);
    // The first argument to fail is an empty string, and the exit status is 1.
    lumi::app::fail(QString(), QStringLiteral("unknown command '%1' (lumi --help lists them)").arg(name));
    return 1;
}
