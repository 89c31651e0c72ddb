// The portable package end to end: packed once, then run in a root folder holding only the C library,
// with a bad runtime member, and with a cache that is damaged, a link, another user's or unwritable.
#include "launcher/LauncherFixture.h"

#include "portable/OwnerLock.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QRegularExpression>
#include <functional>
#include <sys/stat.h>

namespace lumi::test {
namespace {

struct Result {
    int status = -1;
    QString err;
};

class PortablePackage : public ::testing::Test {
protected:
    // Packing the runtime takes seconds: once for every test here.
    static void SetUpTestSuite() {
        s_dir = new QTemporaryDir;
        const QString lumi = qEnvironmentVariable("LUMI_BINARY");
        if (lumi.isEmpty())
            return;
        const QString demo = s_dir->filePath("demo");
        QProcess::execute(lumi, {"demo-show", demo});
        writeFile(demo + "/one.bld", showFile({"dawn.png"}));
        s_packReport = pack(s_dir->filePath("Show"));
    }
    // Packs the show quickly, with a cache of compressed runtimes of its own; what it printed.
    static QString pack(const QString& out) {
        QProcess pack;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CACHE_HOME", packCache());
        pack.setProcessEnvironment(env);
        pack.start(qEnvironmentVariable("LUMI_BINARY"),
                   {"pack", s_dir->filePath("demo/one.bld"), "-o", out, "--quick"});
        pack.waitForFinished(-1);
        return QString::fromLocal8Bit(pack.readAllStandardOutput() + pack.readAllStandardError());
    }
    static QString packCache() { return s_dir->filePath("pack-cache"); }
    static void TearDownTestSuite() { delete s_dir; }

    void SetUp() override {
        if (qEnvironmentVariable("LUMI_BINARY").isEmpty())
            GTEST_SKIP() << "LUMI_BINARY names the program (set by ctest)";
        ASSERT_TRUE(QFileInfo(package()).isExecutable()) << s_packReport.toStdString();
        ASSERT_TRUE(m_dir.isValid());
        QDir().mkpath(tmp());
    }
    static QString package() { return s_dir->filePath("Show"); }
    QString tmp() const { return m_dir.filePath("tmp"); }
    QString cacheHome() const { return m_dir.filePath("cache"); }

    Result run(const QString& program, const QString& cache) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("TMPDIR", tmp());
        env.insert("XDG_CACHE_HOME", cache);
        env.insert("XDG_RUNTIME_DIR", m_dir.filePath("xdg"));
        p.setProcessEnvironment(env);
        p.start(program, {});
        EXPECT_TRUE(p.waitForFinished(-1)) << program.toStdString();
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
    }
    QString cachedRuntime() const {
        const QStringList entries = QDir(cacheHome() + "/lumi").entryList({"runtime-*"}, QDir::Dirs);
        return entries.size() == 1 ? cacheHome() + "/lumi/" + entries.front() : QString();
    }

    static QTemporaryDir* s_dir;
    static QString s_packReport;
    QTemporaryDir m_dir;
};

QTemporaryDir* PortablePackage::s_dir = nullptr;
QString PortablePackage::s_packReport;

TEST_F(PortablePackage, PackReportsTheSplitAndTheSystemPackageStaysSmall) {
    EXPECT_TRUE(s_packReport.contains(QRegularExpression("runtime [0-9.]+ MB, show [0-9.]+ MB")))
        << s_packReport.toStdString();
    const QString lumi = qEnvironmentVariable("LUMI_BINARY");
    const QString system = m_dir.filePath("System");
    ASSERT_EQ(QProcess::execute(lumi, {"pack", s_dir->filePath("demo/one.bld"), "-o", system, "--system"}),
              0);
    QFile file(system);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(launcher::imageSize(file), QFileInfo(lumi).size());
    // The sanitizer build's program is many times a plain one (instrumentation and debug information:
    // 33 MB), so the two packages' sizes compare only in a plain build.
    if (!kAddressSanitizer) {
        EXPECT_LT(QFileInfo(system).size(), QFileInfo(package()).size() / 10);
    }
}

// The runtime member of a package's bytes.
QByteArray runtimeOf(const QByteArray& program) {
    const qint64 start = qFromLittleEndian<quint64>(program.constData() + program.size() - 16);
    return program.mid(start + 12, qFromLittleEndian<quint32>(program.constData() + start + 8));
}

// Packing again with the same runtime takes the compressed one from the cache (the entry is not written
// again), only while it checks.
TEST_F(PortablePackage, PackReusesTheCompressedRuntimeWhileItChecks) {
    const QByteArray runtime = runtimeOf(readFile(package()));
    const QStringList entries =
        QDir(packCache() + "/lumi/packed").entryList({"runtime-quick-*"}, QDir::Files);
    ASSERT_EQ(entries.size(), 1);
    const QString entry = packCache() + "/lumi/packed/" + entries.front();
    auto inode = [&entry] {
        struct stat st;
        return ::stat(QFile::encodeName(entry).constData(), &st) == 0 ? st.st_ino : 0;
    };
    const QString again = m_dir.filePath("Again");

    const ino_t before = inode();
    QString report = pack(again);
    EXPECT_EQ(inode(), before) << report.toStdString();
    EXPECT_EQ(runtimeOf(readFile(again)), runtime);

    for (const char* damage : {"altered", "cut short"}) {
        SCOPED_TRACE(damage);
        QByteArray bad = readFile(entry);
        if (damage[0] == 'a')
            bad[bad.size() - 100] = char(bad[bad.size() - 100] ^ 1);
        else
            bad.chop(bad.size() / 3);
        writeFile(entry, bad);
        const ino_t damaged = inode();
        report = pack(again);
        EXPECT_NE(inode(), damaged) << report.toStdString();
        EXPECT_EQ(runtimeOf(readFile(again)), runtime);
        EXPECT_EQ(readFile(entry), runtime); // written anew
    }
}

// The package in a root folder with nothing but the C library and the dynamic loader, no display.
TEST_F(PortablePackage, PlaysInARootWithOnlyTheCLibrary) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "chroot needs root";
    if (kAddressSanitizer)
        GTEST_SKIP()
            << "the sanitizers' run-time reads its settings and threads from /proc, which this root lacks";
    const QString root = m_dir.filePath("root");
    for (const char* folder : {"lib/x86_64-linux-gnu", "lib64", "tmp", "xdg"})
        ASSERT_TRUE(QDir().mkpath(root + "/" + folder));
    ::chmod(QFile::encodeName(root + "/tmp").constData(), 01777);
    ::chmod(QFile::encodeName(root + "/xdg").constData(), 0700);
    ASSERT_TRUE(QFile::copy("/lib64/ld-linux-x86-64.so.2", root + "/lib64/ld-linux-x86-64.so.2"));
    for (const char* library :
         {"libc.so.6", "libm.so.6", "libpthread.so.0", "libdl.so.2", "librt.so.1", "libresolv.so.2"})
        ASSERT_TRUE(QFile::copy(QString("/lib/x86_64-linux-gnu/") + library,
                                root + "/lib/x86_64-linux-gnu/" + library));
    ASSERT_TRUE(QFile::copy(package(), root + "/Show"));

    QProcess p;
    QProcessEnvironment env;
    env.insert("TMPDIR", "/tmp");
    env.insert("XDG_RUNTIME_DIR", "/xdg");
    p.setProcessEnvironment(env);
    p.start("chroot", {root, "/Show"});
    ASSERT_TRUE(p.waitForFinished(-1));
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    EXPECT_FALSE(err.contains("Whoops") || err.contains("Sorry") || err.contains("error while loading"))
        << err.toStdString();
    EXPECT_EQ(filesIn(root + "/tmp"), QStringList());
}

// A package whose runtime member is gone, cut short or altered: one line, a failure, nothing unpacked.
TEST_F(PortablePackage, BadRuntimeMemberIsRefusedBeforeAnythingRuns) {
    const QByteArray good = readFile(package());
    const qint64 start = qFromLittleEndian<quint64>(good.constData() + good.size() - 16);
    const quint32 length = qFromLittleEndian<quint32>(good.constData() + start + 8);
    const QByteArray image = good.left(start);
    const QByteArray runtime = good.mid(start + 12, length);
    const QByteArray rest = good.mid(start + 12 + length, good.size() - 16 - (start + 12 + length));
    auto withRuntime = [&](const QByteArray& member, quint32 claimed) {
        char size[4];
        qToLittleEndian(claimed, size);
        return image + "LUMIPACK" + QByteArray(size, 4) + member + rest + good.right(16);
    };
    QByteArray altered = runtime;
    altered[altered.size() / 2] = char(altered[altered.size() / 2] ^ 0x20);
    struct Case {
        const char* name;
        QByteArray program;
        const char* says;
    } const cases[] = {
        {"missing", withRuntime({}, 0), "the player runtime is missing from"},
        {"cut inside its header", withRuntime(runtime.left(20), 20), "is cut short"},
        {"longer than the file", withRuntime(runtime, quint32(good.size())), "is cut short"},
        {"cut short with its length fixed", withRuntime(runtime.left(length / 2), length / 2), "is damaged"},
        {"altered", withRuntime(altered, length), "is damaged (its checksum does not match)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString bad = m_dir.filePath("Bad");
        writeFile(bad, c.program);
        QFile::setPermissions(bad, QFile::permissions(bad) | QFileDevice::ExeOwner);
        const Result r = run(bad, cacheHome());
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(filesIn(cacheHome()).isEmpty() || filesIn(cacheHome() + "/lumi").isEmpty());
        EXPECT_EQ(filesIn(tmp()), QStringList());
    }
}

// Later starts use the cache; a cache changed behind the package's back is unpacked again, never run.
TEST_F(PortablePackage, CacheIsReusedAndRebuiltWhenDamaged) {
    Result r = run(package(), cacheHome());
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QString entry = cachedRuntime();
    ASSERT_FALSE(entry.isEmpty());
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(entry).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(filesIn(tmp()), QStringList());
    const QByteArray player = readFile(entry + "/bin/lumi");

    // A player that would leave a mark if it ran, and a stray library that would be loaded first.
    const QString marker = m_dir.filePath("ran");
    writeFile(entry + "/bin/lumi", "#!/bin/sh\ntouch " + marker.toLocal8Bit() + "\n");
    r = run(package(), cacheHome());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("is damaged; unpacking it again")) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_EQ(readFile(entry + "/bin/lumi"), player);

    writeFile(entry + "/lib/libstray.so.1", "stray");
    r = run(package(), cacheHome());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("is damaged; unpacking it again")) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(entry + "/lib/libstray.so.1"));
    EXPECT_EQ(filesIn(cacheHome() + "/lumi"), QStringList{QFileInfo(entry).fileName()});
}

// Half-written runtimes of runs killed while unpacking (their owner file locked by nobody) go at the next
// start, in the cache and in the temporary folder; those a live run claims stay.
TEST_F(PortablePackage, LeftoversOfKilledRunsAreRemoved) {
    const QString cache = cacheHome() + "/lumi";
    ASSERT_TRUE(QDir().mkpath(cache));
    for (const QString& folder : {cacheHome(), cache})
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    auto plant = [](const QString& folder) {
        QDir().mkpath(folder + "/lib");
        writeFile(folder + "/lib/libhalf.so.1", "half");
        writeFile(folder + "/" + portable::kOwnerFileName, "");
        return folder;
    };
    plant(cache + "/.unpacking-dead01");
    plant(cache + "/.stale-dead02");
    plant(tmp() + "/lumi-runtime-dead03");
    portable::OwnerLock live[2];
    ASSERT_TRUE(live[0].claim(plant(cache + "/.unpacking-live01").toStdString()));
    ASSERT_TRUE(live[1].claim(plant(tmp() + "/lumi-runtime-live02").toStdString()));

    Result r = run(package(), cacheHome());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList inCache = filesIn(cache);
    EXPECT_EQ(inCache.size(), 2) << inCache.join(' ').toStdString();
    EXPECT_TRUE(inCache.contains(".unpacking-live01"));
    EXPECT_EQ(QDir(cache).entryList({"runtime-*"}, QDir::Dirs).size(), 1);

    // The temporary folder is swept where the runtime is unpacked there: with no cache to use.
    const QString notAFolder = m_dir.filePath("file");
    writeFile(notAFolder, "x");
    r = run(package(), notAFolder);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(filesIn(tmp()), QStringList{"lumi-runtime-live02"});
}

// A cache folder that cannot be trusted or written: a note, then a temporary folder, removed afterwards.
TEST_F(PortablePackage, UnusableCacheFallsBackToATemporaryFolder) {
    const QString elsewhere = m_dir.filePath("elsewhere");
    QDir().mkpath(elsewhere);
    const QString notAFolder = m_dir.filePath("file");
    writeFile(notAFolder, "x");
    struct Case {
        const char* name;
        std::function<QString()> prepare; // gives XDG_CACHE_HOME
        const char* says;
    } const cases[] = {
        {"link",
         [&] {
             QDir().mkpath(cacheHome());
             QFile::link(elsewhere, cacheHome() + "/lumi");
             return cacheHome();
         },
         "is a link"},
        {"no write access", [&] { return notAFolder; }, "cannot be created"},
        {"open to others",
         [&] {
             const QString home = m_dir.filePath("open");
             QDir().mkpath(home + "/lumi");
             ::chmod(QFile::encodeName(home + "/lumi").constData(), 0777);
             return home;
         },
         "is open to other users"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = run(package(), c.prepare());
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString(c.says) + "; using a temporary folder")) << r.err.toStdString();
        EXPECT_EQ(filesIn(tmp()), QStringList());
    }
    EXPECT_EQ(filesIn(elsewhere), QStringList());
}

} // namespace
} // namespace lumi::test
