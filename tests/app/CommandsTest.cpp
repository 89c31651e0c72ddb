// Every command of the program through the one command-line layer: the help, refusals, and commands
// that draw nothing starting no GUI.
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using lumi::test::LumiRun;
using lumi::test::runLumi;

const char* const kCommands[] = {"info", "demo-show", "play", "pack", "render", "transition"};

// Each command must answer --help with status 0, a usage line on standard output and an empty
// standard error; then the top-level help must list all six, and an unknown name must fail with
// status 1 and exactly the one expected line, newline included.
TEST(Commands, EveryCommandPrintsItsHelpOnStandardOutput) {
    for (const char* command : kCommands) {
        SCOPED_TRACE(command);
        const LumiRun run = runLumi({command, "--help"});
        EXPECT_EQ(run.status, 0);
        // The space after the name means the usage line must end the command name there, so a
        // longer name that merely starts with it would not pass.
        EXPECT_TRUE(run.out.startsWith(QStringLiteral("usage: lumi %1 ").arg(command)))
            << run.out.toStdString();
        EXPECT_TRUE(run.out.contains("-h, --help")) << run.out.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }
    const LumiRun all = runLumi({"--help"});
    EXPECT_EQ(all.status, 0);
    for (const char* command : kCommands)
        EXPECT_TRUE(all.out.contains(QStringLiteral("  %1 ").arg(command))) << command;
    const LumiRun unknown = runLumi({"dance"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err, "lumi: unknown command 'dance' (lumi --help lists them)\n");
}

// missing.bld does not exist, so a run that reached the show would fail with a different message;
// getting the option's own refusal shows that options are checked first.
TEST(Commands, PlayRefusesBadOptionsBeforeLookingForTheShow) {
    // Each case gives the options added after the show path and a piece of the message standard
    // error must contain.
    const struct {
        QStringList options;
        const char* says;
    } cases[] = {
        {{"--trace", "t.jsonl"}, "need --headless"},
        {{"--headless", "--size", "0x0"}, "--size wants WIDTHxHEIGHT"},
        {{"--headless", "--every", "0"}, "--every wants a whole number from 1 up, not '0'"},
        {{"--headless", "--fps", "nan"}, "--fps wants a whole number from 1 to 1000, not 'nan'"},
        {{"--headless", "--until", "99999999999999999999"}, "--until wants a whole number"},
        {{"--headless", "--keys", "soon:Right"}, "--keys:"},
        {{"--headless", "--trace"}, "--trace wants a value"},
        {{"--headless", "--bogus"}, "unknown option '--bogus'"},
    };
    for (const auto& c : cases) {
        const LumiRun run = runLumi(QStringList{"play", "missing.bld"} + c.options);
        EXPECT_EQ(run.status, 1) << c.says;
        EXPECT_TRUE(run.err.startsWith("lumi play: ")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
        // Exactly one newline: a refusal is a single line, with no usage text after it.
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
    }
}

// With the offscreen platform chosen and no runtime folder, a GUI application would warn on standard
// error; `info` and `pack` need none, so they print nothing there.
TEST(Commands, InfoAndPackStartNoGui) {
    QTemporaryDir dir;
    // demo-show writes demo.bld into the folder; the runs below read it.
    ASSERT_EQ(runLumi({"demo-show", dir.path()}).status, 0);
    QProcessEnvironment env = lumi::test::environmentWithoutDisplay();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Offscreen with no XDG_RUNTIME_DIR is the setup in which a started GUI would warn, so an
    // empty standard error shows none started.
    env.remove("XDG_RUNTIME_DIR");
    const QString show = dir.filePath("demo.bld");
    for (const QStringList& args :
         {QStringList{"info", show}, QStringList{"info", show, "--json", "--dpi", "120"},
          QStringList{"pack", show, "-o", dir.filePath("player"), "--quick"}}) {
        const LumiRun run = runLumi(args, {}, env);
        EXPECT_EQ(run.status, 0) << args.join(' ').toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << args.join(' ').toStdString() << ": " << run.err.toStdString();
        EXPECT_FALSE(run.out.isEmpty());
    }
}

} // namespace
