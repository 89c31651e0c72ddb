// The real program, told to stop by a signal while a show plays in its (offscreen) window: the working
// folder goes with it, and the process still ends by that signal.
#include "launcher/LauncherFixture.h"

#include <QProcess>
#include <QThread>
#include <csignal>

namespace lumi::test {
namespace {

class KilledRun : public ::testing::TestWithParam<int> {};

TEST_P(KilledRun, TheWorkingFolderIsRemoved) {
    const QString lumi = qEnvironmentVariable("LUMI_BINARY");
    if (lumi.isEmpty())
        GTEST_SKIP() << "LUMI_BINARY names the program under test (set by ctest)";
    QTemporaryDir dir;
    const QString tmp = dir.filePath("tmp");
    QDir().mkpath(tmp);
    const QString archive = dir.filePath("Tour.zip");
    // One slide and no timer: the window waits for a viewer who never comes.
    writeZip(archive, {{"Tour.bld", showFile({"a.jpg"})}, {"song.wav", QByteArray(1 << 20, 'w')}});
    const QString folder = tmp + "/Tour-" + QString::number(::getuid());

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "dummy");
    env.insert("TMPDIR", tmp);
    env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
    p.setProcessEnvironment(env);
    p.start(lumi, {"play", archive});
    ASSERT_TRUE(p.waitForStarted());
    // Waits for a state (the show file extracted, or the run gone); the runner's timeout bounds it.
    while (!QFileInfo::exists(folder + "/tour.bld") && p.state() == QProcess::Running)
        QThread::msleep(20);
    ASSERT_TRUE(QFileInfo::exists(folder + "/tour.bld")) << p.readAllStandardError().toStdString();
    QThread::msleep(200); // into the play
    ::kill(pid_t(p.processId()), GetParam());
    ASSERT_TRUE(p.waitForFinished(-1));
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << "ends by the signal";
    EXPECT_FALSE(QFileInfo::exists(folder)) << filesIn(folder).join(',').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, KilledRun, ::testing::Values(SIGHUP, SIGINT, SIGTERM),
                         [](const auto& info) {
                             return std::string(info.param == SIGHUP   ? "Hangup"
                                                : info.param == SIGINT ? "Interrupt"
                                                                       : "Terminated");
                         });

} // namespace
} // namespace lumi::test
