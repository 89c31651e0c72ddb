// The real program end to end: `lumi pack`, then the packaged player, `lumi play` and the bare `lumi`,
// offscreen, each with a private temporary folder.
#include "launcher/LauncherFixture.h"
#include "launcher/PackageFormat.h"
#include "platform/zip/ZipComponent.h"

#include <QProcess>

namespace lumi::test {
namespace {

struct Result {
    int status = -1;
    QString out;
    QString err;
};

class PackAndRun : public ::testing::Test {
protected:
    void SetUp() override {
        m_lumi = qEnvironmentVariable("LUMI_BINARY");
        if (m_lumi.isEmpty()) GTEST_SKIP() << "LUMI_BINARY names the program under test (set by ctest)";
        ASSERT_TRUE(QFileInfo(m_lumi).isExecutable()) << m_lumi.toStdString();
        ASSERT_TRUE(m_dir.isValid());
        QDir().mkpath(tmp());
        ASSERT_EQ(run(m_lumi, {"demo-show", demo()}).status, 0);
    }
    QString tmp() const { return m_dir.filePath("tmp"); }
    QString demo() const { return m_dir.filePath("demo"); }

    Result run(const QString& program, const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TMPDIR", tmp());
        env.insert("XDG_RUNTIME_DIR", m_dir.filePath("runtime"));
        p.setProcessEnvironment(env);
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(-1)) << program.toStdString();
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                QString::fromLocal8Bit(p.readAllStandardError())};
    }
    // What the launcher left in the temporary folder (Qt's runtime folder aside).
    QStringList leftovers() const {
        QStringList files = filesIn(tmp());
        files.removeAll("runtime");
        return files;
    }
    static bool reported(const Result& r) {
        return r.err.contains("Whoops!") || r.err.contains("Error:") || r.err.contains("Sorry");
    }

    QTemporaryDir m_dir;
    QString m_lumi;
};

TEST_F(PackAndRun, PackedDemoExtractsPlaysAndLeavesNothingBehind) {
    const QString player = m_dir.filePath("Demo");
    const Result pack = run(m_lumi, {"pack", demo() + "/demo.bld", "-o", player, "--system"});
    ASSERT_EQ(pack.status, 0) << pack.err.toStdString();
    EXPECT_TRUE(QFileInfo(player).isExecutable());

    // The package: after this program's image, the show file first, then the pictures by base name.
    QFile file(player);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(launcher::imageSize(file), QFileInfo(m_lumi).size());
    const QString unpacked = m_dir.filePath("unpacked/");
    QDir().mkpath(unpacked);
    launcher::writePackageMembers(file, launcher::locatePackage(file), unpacked);
    zip::ZipComponent zip;
    zip.setZipFileName(unpacked + "QMBZARC.ZIP");
    EXPECT_EQ(zip.entryNames(), (QStringList{"demo.bld", "dawn.png", "music.wav", "meadow.png", "sea.png", "dusk.png",
                                             "chime.wav", "night.png", "pause.png", "snow.bmp", "forest.png", "desert.png",
                                             "harbour.png", "island.png", "city.png"}));

    const Result played = run(player, {"arguments", "are", "ignored"});
    EXPECT_EQ(played.status, 0) << played.err.toStdString();
    EXPECT_FALSE(reported(played)) << played.err.toStdString();
    EXPECT_EQ(leftovers(), QStringList());

    const Result again = run(m_lumi, {"play", player, "--headless"});
    EXPECT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_EQ(leftovers(), QStringList());
}

// Shows play headless here (virtual time): the packaged program above already plays in the window.
TEST_F(PackAndRun, PlaysArchivesAndShowFiles) {
    const QString archive = m_dir.filePath("Tour.zip");
    writeZip(archive,
             {{"TOUR.BLD", readFile(demo() + "/demo.bld")}, {"dawn.png", readFile(demo() + "/dawn.png")}});
    Result r = run(m_lumi, {"play", archive, "--headless"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(leftovers(), QStringList());

    r = run(m_lumi, {"play", demo() + "/demo.bld", "--headless"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_FALSE(reported(r)) << r.err.toStdString();

    // Encrypted with another password: refused without it, played with it.
    const QString locked = m_dir.filePath("Locked.zip");
    // Written so that the built-in password fails at the check byte: a wrong password that got past it
    // would fail later, as unreadable data.
    ASSERT_TRUE(writeZipWhere(locked, {{"tour.bld", readFile(demo() + "/demo.bld"), "zq9!"}}, "tour.bld",
                              zip::defaultArchivePassword(), false));
    r = run(m_lumi, {"play", locked});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(
        "Sorry: The following error occurred while attempting to extract your slide show files:\n"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("error code = 4")) << r.err.toStdString();
    r = run(m_lumi, {"play", locked, "--password", "zq9!", "--headless"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(PackAndRun, PackLeavesOutMissingMediaAndEncryptsWithAPassword) {
    QFile::remove(demo() + "/sea.png");
    const QString player = m_dir.filePath("Locked");
    const Result pack =
        run(m_lumi, {"pack", demo() + "/demo.bld", "-o", player, "--password", "zq9!", "--system"});
    ASSERT_EQ(pack.status, 0) << pack.err.toStdString();
    EXPECT_TRUE(pack.err.contains("note: sea.png is not beside the show; left out"))
        << pack.err.toStdString();

    // The packaged player knows only the built-in password; `lumi play` can be told another. About one
    // wrong password in 256 gets past an entry's check byte and then fails as unreadable data (code 3)
    // rather than as a wrong password (code 4): either way nothing plays.
    Result r = run(player, {});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("error code = 4") || r.err.contains("error code = 3")) << r.err.toStdString();
    r = run(m_lumi, {"play", player, "--password", "zq9!", "--headless"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(PackAndRun, BareProgramAndBadInputReportOneLine) {
    Result r = run(m_lumi, {});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("Whoops!: There's no slide show attached to this program!"))
        << r.err.toStdString();
    EXPECT_EQ(run(m_lumi, {"--help"}).status, 0);

    struct Case {
        const char* name;
        QStringList args;
        const char* says;
    } const cases[] = {
        {"missing media",
         {"pack", demo() + "/demo.bld", demo() + "/none.png", "-o", m_dir.filePath("X")},
         "none.png: no such file"},
        {"same base name",
         {"pack", demo() + "/demo.bld", demo() + "/dawn.png", m_dir.filePath("DAWN.PNG"), "-o",
          m_dir.filePath("X")},
         "two files would be stored as DAWN.PNG"},
        {"no output", {"pack", demo() + "/demo.bld"}, "usage"},
        {"nothing to play", {"play", m_dir.filePath("nothing.bld")}, "nothing.bld: no such file"},
    };
    writeFile(m_dir.filePath("DAWN.PNG"), "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r = run(m_lumi, c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.says))) << r.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("X")));
}

} // namespace
} // namespace lumi::test
