/*
 * Test helpers: file writing and reading, an environment with the display variables removed, and a
 * runner that starts the program named by LUMI_BINARY as a child process and returns its exit code
 * and output.
 */
#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace lumi::test {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // ASSERT in a void function returns from it on failure, so nothing is written to an unopened
    // file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // An unreadable file gives an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QProcessEnvironment environmentWithoutDisplay() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

LumiRun runLumi(const QStringList& args, const QString& folder, const QProcessEnvironment& environment) {
    const QString program = qEnvironmentVariable("LUMI_BINARY");
    // EXPECT rather than ASSERT, since this function returns a value; the run goes on with an
    // empty program name.
    EXPECT_FALSE(program.isEmpty()) << "LUMI_BINARY names the program under test";
    QProcess p;
    p.setProcessEnvironment(environment);
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, args);
    // A timeout of -1 waits without limit, so a child that never exits holds the test.
    EXPECT_TRUE(p.waitForFinished(-1)) << args.join(u' ').toStdString();
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

} // namespace lumi::test
