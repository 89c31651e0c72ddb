/*
 * Runs the launcher end to end through LauncherTest. A show archive is packed into a program file,
 * either in the original platform's layout or in this program's trailer layout, and run. The test
 * then checks what the recording view, message list and player saw. The cases cover the first
 * extraction pass, on-demand extraction during play, fatal reports and extraction errors, unsafe
 * entries, and the working folder's ownership, locking and clean-up. They also cover telling
 * sources apart and the progress bar. Tests that loop over cases reset messages and played
 * themselves.
 */
#include "launcher/Launch.h"
#include "launcher/LauncherFixture.h"
#include "launcher/WorkingFolder.h"

#include <QFontDatabase>
#include <QRandomGenerator>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace lumi::test {
namespace {

using launcher::LaunchSource;
using launcher::RunOutcome;

// The text must match word for word.
const QString kNoShow = QStringLiteral("There's no slide show attached to this program!");
// The report starts with this line, ending in a carriage return. The component's message and "
// error code = N" follow.
const QString kSorry =
    QStringLiteral("The following error occurred while attempting to extract your slide show files:\r");

// A show archive as the authoring tool packs it, plus the extra entries a case needs.
std::vector<ZipEntry> tourEntries() {
    // The show file sits under Show/ and names its pictures with cases that differ from the stored
    // entries (A.jpg and b.JPG against a.jpg and B.jpg). A second show comes later in archive
    // order.
    return {{"Show/TOUR.BLD", showFile({"A.jpg", "b.JPG"})},
            {"a.jpg", "jpeg a"},
            {"B.jpg", "jpeg b"},
            {"Serif.TTF", systemFont()},
            {"song.mp3", "mp3"},
            {"Click.WAV", "wav"},
            {"fmod.dll", "library"},
            {"second.bld", showFile({"a.jpg", "a.jpg", "a.jpg"})}};
}

class PackagedShow : public LauncherTest, public ::testing::WithParamInterface<bool> {
protected:
    QByteArray program(const QByteArray& archive) {
        // true packs with ourProgram (suite name Trailer), false with originalProgram (Byte48).
        return GetParam() ? ourProgram(archive) : originalProgram(archive);
    }
};

TEST_P(PackagedShow, ExtractsFirstPassAndShowPlaysAndCleansUp) {
    const QString exe = path(QStringLiteral("Tour.exe"));
    writeFile(exe, program(zip(tourEntries())));
    QString onDemand;
    // This runs during play with the launcher's own zip component, proving the archive is still
    // open for extraction on demand.
    duringPlay = [&](show::TSlideShow&, zip::ZipComponent* zip) {
        // The player extracts pictures on demand through the same component.
        zip->setFSpecArgs({QStringLiteral("a.jpg")});
        zip->Extract();
        onDemand = readFile(zip->ExtrBaseDir() + QStringLiteral("/a.jpg"));
    };

    EXPECT_EQ(run(exe), RunOutcome::Played);
    EXPECT_TRUE(messages.messages.empty()) << messages.messages[0].text.toStdString();
    EXPECT_EQ(view.caption, "Tour");
    ASSERT_EQ(played.calls, 1);
    EXPECT_EQ(played.slides, 2) << "the first show file in archive order plays";
    // The player gets the picture paths exactly as the show file stores them.
    EXPECT_EQ(played.slideFiles, (QStringList{"C:\\Shows\\A.jpg", "C:\\Shows\\b.JPG"}));
    EXPECT_TRUE(played.withZip);
    // Names are written in lower case and without folders: Serif.TTF becomes serif.ttf and
    // Show/TOUR.BLD becomes tour.bld. The archive is copied out as QMBZARC.ZIP.
    EXPECT_EQ(played.folderFiles,
              (QStringList{"QMBZARC.ZIP", "click.wav", "fmod.dll", "serif.ttf", "song.mp3", "tour.bld"}))
        << "libraries, fonts, sounds and the show file; no pictures";
    EXPECT_EQ(played.fonts, QStringList{workingFolder() + "/serif.ttf"});
    EXPECT_EQ(onDemand, QByteArray("jpeg a"));

    // After the run the working folder is gone, no show fonts remain installed, and sound is
    // unloaded exactly once.
    EXPECT_FALSE(QFileInfo::exists(workingFolder())) << filesIn(workingFolder()).join(',').toStdString();
    EXPECT_TRUE(launcher::installedShowFonts().isEmpty());
    EXPECT_EQ(soundUnloads, 1);
    EXPECT_EQ(view.events, (QStringList{"show", "minimise", "restore", "close"}));
    EXPECT_EQ(view.labels.first(), "Initializing...");
    // Either the stored or the written form of the name is accepted in the label.
    EXPECT_TRUE(view.labels.contains("Extracting serif.ttf") || view.labels.contains("Extracting Serif.TTF"));
    EXPECT_TRUE(view.labels.contains("Extracting Show/TOUR.BLD") ||
                view.labels.contains("Extracting TOUR.BLD"));
    EXPECT_EQ(view.labels.last(), "Cleaning up...");
    // The bar ends back at 0.
    EXPECT_EQ(view.positions.back(), 0);
}

TEST_P(PackagedShow, AFirstPassMatchingNothingStillExtractsTheShow) {
    const QString exe = path(QStringLiteral("Plain"));
    writeFile(exe, program(zip({{"pic.jpg", "x"}, {"plain.BLD", showFile({"pic.jpg"})}})));
    EXPECT_EQ(run(exe), RunOutcome::Played);
    // Nothing in the archive matches the first pass but the show file, which is still written next
    // to the archive copy.
    EXPECT_EQ(played.folderFiles, (QStringList{"QMBZARC.ZIP", "plain.bld"}));
    EXPECT_EQ(view.caption, "Plain");
}

INSTANTIATE_TEST_SUITE_P(OursAndOriginal, PackagedShow, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Trailer" : "Byte48"; });

// Each broken program file ends in its report, word for word, and never reaches the player.
TEST_F(LauncherTest, EveryFailureEndsInItsReport) {
    const QByteArray archive = zip(tourEntries());
    const QByteArray good = originalProgram(archive);
    // Rewrites the 32-bit little-endian value at byte 48 of the original-platform program. The two
    // offset cases set it to the file's size and near the 32-bit maximum.
    auto withOffset = [&](quint32 offset) {
        QByteArray p = good;
        qToLittleEndian(offset, p.data() + 48);
        return p;
    };
    QByteArray ourOffsetPastEnd = ourProgram(archive);
    // Puts 2^40 into the 8 bytes starting 16 bytes before the end of our program, for the
    // trailer_offset_past_end case.
    qToLittleEndian(quint64(1) << 40, ourOffsetPastEnd.data() + ourOffsetPastEnd.size() - 16);
    QByteArray ourArchiveOverTrailer = ourProgram(archive);
    // L2 one byte longer: the archive would run into the trailer.
    const qint64 l2At = ourArchiveOverTrailer.size() - 16 - archive.size() - 4;
    qToLittleEndian(quint32(archive.size() + 1), ourArchiveOverTrailer.data() + l2At);
    QByteArray libraryPastEnd = good;
    // Writes 2^30 at byte 136 of the original-platform program, for the library_past_end case.
    qToLittleEndian(quint32(1) << 30, libraryPastEnd.data() + 128 + 8);

    struct Case {
        const char* name;
        QByteArray bytes; // empty: the file does not exist
        RunOutcome outcome;
        const char* caption;
        QString text;
    } const cases[] = {
        {"missing", {}, RunOutcome::OpenFailed, "Error", "Unable to open the program file for input."},
        {"no_package_elf",
         QByteArray("\x7f"
                    "ELF") +
             QByteArray(3000, 'e'),
         RunOutcome::Fatal, "Whoops!", kNoShow},
        {"offset_at_end", withOffset(quint32(good.size())), RunOutcome::Fatal, "Whoops!", kNoShow},
        {"offset_past_end", withOffset(0xfffffff0u), RunOutcome::Fatal, "Whoops!", kNoShow},
        {"trailer_offset_past_end", ourOffsetPastEnd, RunOutcome::Fatal, "Whoops!", kNoShow},
        {"short_header", QByteArray("MZ") + QByteArray(40, '\0'), RunOutcome::Fatal, "Whoops!",
         "Stream read error"},
        {"library_past_end", libraryPastEnd, RunOutcome::Fatal, "Whoops!", "Stream read error"},
        {"archive_over_trailer", ourArchiveOverTrailer, RunOutcome::Fatal, "Whoops!", "Stream read error"},
        {"package_cut_short", good.left(130), RunOutcome::Fatal, "Whoops!", "Stream read error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.messages.clear();
        played = {};
        const QString exe = path(QString::fromLatin1(c.name));
        // The missing case writes nothing, so the path does not exist.
        if (!c.bytes.isEmpty()) writeFile(exe, c.bytes);
        EXPECT_EQ(run(exe), c.outcome);
        // Each case must produce exactly one message, with the Error icon, and the player is never
        // called.
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].caption, QString::fromLatin1(c.caption));
        EXPECT_EQ(messages.messages[0].text, c.text);
        EXPECT_EQ(messages.messages[0].icon, platform::MessageIcon::Error);
        EXPECT_EQ(played.calls, 0);
        // No clean-up after these: the working folder stays, as the report leaves it.
        EXPECT_TRUE(QFileInfo(workingFolder(QString::fromLatin1(c.name))).isDir());
    }
}

TEST_F(LauncherTest, AnArchiveThatCannotBeWrittenIsFatal) {
    const QString exe = path(QStringLiteral("Tour.exe"));
    writeFile(exe, originalProgram(zip(tourEntries())));
    // A folder standing where QMBZARC.ZIP must go makes creating the archive copy fail. The report
    // gives the full path.
    ASSERT_TRUE(QDir().mkpath(workingFolder() + "/QMBZARC.ZIP"));
    EXPECT_EQ(run(exe), RunOutcome::Fatal);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, "Whoops!");
    EXPECT_EQ(messages.messages[0].text, "Cannot create file " + workingFolder() + "/QMBZARC.ZIP");
}

// A disk that fills while the archive is copied out (here: a file-size limit) is the copy's failure; an
// archive cut short must not be reported as an unreadable one later.
TEST_F(LauncherTest, ADiskFullWhileCopyingTheArchiveIsReportedAsSuch) {
    QByteArray noise(12 << 10, '\0');
    // A fixed seed gives the same 12 KiB every run.
    QRandomGenerator random(14); // incompressible, so the archive stays larger than the limit below
    for (char& c : noise)
        c = char(random.generate());
    const QString exe = path(QStringLiteral("Tour.exe"));
    const QByteArray archive = zip({{"Tour.bld", showFile({"a.jpg"})}, {"noise.wav", noise}});
    ASSERT_GT(archive.size(), 8192);
    writeFile(exe, ourProgram(archive));
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored so that passing the size limit makes the write fail instead of ending the
    // test process. The limit and the handler are restored right after the run, before the checks.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // 4096 bytes is below the archive's size, which is over 8192, so the copy cannot finish.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const RunOutcome outcome = run(exe);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(outcome, RunOutcome::Fatal);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, "Whoops!");
    EXPECT_EQ(messages.messages[0].text, "Cannot create file " + workingFolder() + "/QMBZARC.ZIP");
}

// A run killed outright, or ended by a fatal error, leaves its folder; the next start removes such
// folders of ours once no live run holds them, and nothing else.
TEST_F(LauncherTest, StaleWorkingFoldersOfRunsThatAreGoneAreRemovedAtStart) {
    const QString uid = QString::number(::getuid());
    // The working folders sit under tempRoot, named after the show and followed by -<uid>.
    const auto folder = [&](const char* name) {
        return tempRoot() + u'/' + QString::fromLatin1(name) + u'-' + uid;
    };
    for (const char* name : {"Killed", "Live", "Foreign"}) {
        ASSERT_TRUE(QDir().mkpath(folder(name)));
        writeFile(folder(name) + "/QMBZARC.ZIP", "partial archive");
    }
    // Killed and Live carry the .lumi-owner marker; Foreign does not.
    writeFile(folder("Killed") + "/.lumi-owner", "");
    writeFile(folder("Live") + "/.lumi-owner", "");
    const int live = ::open(QFile::encodeName(folder("Live") + "/.lumi-owner").constData(), O_RDONLY);
    ASSERT_GE(live, 0);
    // A shared lock on Live's marker stands for a run still in progress, and the launcher must
    // keep that folder.
    ASSERT_EQ(::flock(live, LOCK_SH), 0);

    const QString exe = path(QStringLiteral("Tour.exe"));
    writeFile(exe, ourProgram(zip({{"Tour.bld", showFile({"a.jpg"})}})));
    EXPECT_EQ(run(exe), RunOutcome::Played);
    ::close(live);
    EXPECT_FALSE(QFileInfo::exists(folder("Killed")));
    EXPECT_TRUE(QFileInfo::exists(folder("Live") + "/QMBZARC.ZIP")) << "a live run keeps its folder";
    EXPECT_TRUE(QFileInfo::exists(folder("Foreign") + "/QMBZARC.ZIP")) << "not a folder of ours";
    EXPECT_FALSE(QFileInfo::exists(workingFolder())) << filesIn(workingFolder()).join(',').toStdString();

    // A fatal error leaves the folder as it was; the next start of any show clears it.
    QByteArray cut = ourProgram(zip({{"Tour.bld", showFile({"a.jpg"})}}));
    // The first half of the program followed by a fresh trailer makes a package cut short. It ends
    // fatally, and its folder is left for Other.exe's start to remove.
    writeFile(exe, cut.left(cut.size() / 2) + launcher::packageTrailer(2004));
    EXPECT_EQ(run(exe), RunOutcome::Fatal);
    EXPECT_TRUE(QFileInfo::exists(workingFolder()));
    const QString other = path(QStringLiteral("Other.exe"));
    writeFile(other, ourProgram(zip({{"Other.bld", showFile({"a.jpg"})}})));
    EXPECT_EQ(run(other), RunOutcome::Played);
    EXPECT_FALSE(QFileInfo::exists(workingFolder()));
}

// Extraction errors are reported with "Sorry" and the component's message and code; clean-up runs.
TEST_F(LauncherTest, ExtractionErrorsAreReportedAndCleanedUp) {
    struct Case {
        const char* name;
        QByteArray archive;
        int code;
        const char* messagePart;
    } const cases[] = {
        {"corrupt", QByteArray(5000, 'z'), zip::zrOpenFailed, "Cannot open the archive"},
        {"password", zipRefusingTheDefaultPassword({{"Tour.bld", showFile({"a.jpg"}), "nope"}}, "Tour.bld"),
         zip::zrWrongPassword, "Wrong password"},
        {"show_is_a_link", zip({{"Tour.bld", "/etc/passwd", {}, true}}), zip::zrNothingToDo, "symbolic link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.messages.clear();
        const QString exe = path(QString::fromLatin1(c.name) + ".exe");
        writeFile(exe, ourProgram(c.archive));
        EXPECT_EQ(run(exe), RunOutcome::ExtractionFailed);
        ASSERT_EQ(messages.messages.size(), 1u);
        const QString text = messages.messages[0].text;
        EXPECT_EQ(messages.messages[0].caption, "Sorry");
        EXPECT_TRUE(text.startsWith(kSorry)) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.messagePart))) << text.toStdString();
        // The report must end with the component's numeric result code.
        EXPECT_TRUE(text.endsWith(QStringLiteral(" error code = %1").arg(c.code))) << text.toStdString();
        EXPECT_EQ(played.calls, 0);
        // Unlike the fatal reports, an extraction error still removes the working folder.
        EXPECT_FALSE(QFileInfo::exists(workingFolder(QString::fromLatin1(c.name))));
    }
}

// Entries that cannot be written safely are left out, reported once, and the show plays without them.
TEST_F(LauncherTest, UnusableFirstPassEntriesAreSkippedAndTheShowPlays) {
    const QString exe = path(QStringLiteral("Tour.exe"));
    // A symbolic link and a 254-character name sit beside two plain entries. Only the plain
    // entries reach the folder.
    writeFile(exe, ourProgram(zip({{"evil.ttf", "/etc/passwd", {}, true},
                                   {QString(250, u'w') + ".wav", "long"},
                                   {"song.mp3", "mp3"},
                                   {"Tour.bld", showFile({"a.jpg"})}})));
    EXPECT_EQ(run(exe), RunOutcome::Played);
    EXPECT_EQ(played.folderFiles, (QStringList{"QMBZARC.ZIP", "song.mp3", "tour.bld"}));
    ASSERT_EQ(messages.messages.size(), 1u);
    // Both skipped entries are reported together in one warning, and play goes on.
    EXPECT_EQ(messages.messages[0].icon, platform::MessageIcon::Warning);
    const QString text = messages.messages[0].text;
    EXPECT_TRUE(text.contains("evil.ttf") && text.contains("symbolic link")) << text.toStdString();
    EXPECT_TRUE(text.contains("name too long")) << text.toStdString();
}

// Extraction writes an entry under its base name; the show file is opened under the same name, also
// when its folder was stored with Windows separators.
TEST_F(LauncherTest, AShowStoredUnderABackslashFolderIsOpenedWhereItWasWritten) {
    const QString exe = path(QStringLiteral("Tour.exe"));
    // The entry name uses backslashes, yet the show is written and opened as tour.bld.
    writeFile(exe, ourProgram(zip({{"SHOWS\\TOUR.BLD", showFile({"a.jpg", "b.jpg"})}})));
    EXPECT_EQ(run(exe), RunOutcome::Played);
    EXPECT_TRUE(messages.messages.empty()) << messages.messages[0].text.toStdString();
    EXPECT_EQ(played.slides, 2);
}

TEST_F(LauncherTest, AHostileArchiveLeavesNothingOutsideTheWorkingFolder) {
    const QStringList before = filesIn(m_temp.path());
    const QString exe = path(QStringLiteral("Tour.exe"));
    writeFile(exe, ourProgram(zip({{"../../../evil.dll", "x"},
                                   {"/tmp/abs.wav", "x"},
                                   {"..\\..\\win.mp3", "x"},
                                   {"bomb.wav", QByteArray(4 << 20, '\0')},
                                   {"Tour.bld", showFile({"a.jpg"})}})));
    launcher::LaunchSettings s = settings();
    // A 1 MiB extraction limit against the 4 MiB zero-filled bomb.wav makes extraction fail.
    s.extractLimit = 1 << 20;
    EXPECT_EQ(run(exe, LaunchSource::Program, s), RunOutcome::ExtractionFailed);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages[0].text.endsWith(" error code = 7"))
        << messages.messages[0].text.toStdString();
    QStringList after = filesIn(m_temp.path());
    // Files the test and the run make on purpose are left out of the comparison.
    after.removeAll("Tour.exe");
    after.removeAll("tmp");
    after.removeAll("scratch1.zip");
    EXPECT_EQ(after, before);
    EXPECT_EQ(filesIn(tempRoot()), QStringList()) << "the working folder was cleaned up";
    // The absolute entry name must not have been written at its own path.
    EXPECT_FALSE(QFileInfo::exists("/tmp/abs.wav"));
}

// A show that cannot play says which file and why, then cleans up.
TEST_F(LauncherTest, AShowWithoutSlidesOrCutShortGoesStraightToCleanUp) {
    const QByteArray whole = showFile({"a.jpg"});
    const struct {
        QByteArray show;
        const char* why;
    } cases[] = {{showFile({}), "tour.bld: the show has no slides"},
                 {whole.left(40), "tour.bld: Stream read error"}};
    for (const auto& c : cases) {
        const QString exe = path(QStringLiteral("Tour.exe"));
        writeFile(exe, ourProgram(zip({{"Tour.bld", c.show}})));
        messages.messages.clear();
        played = {};
        EXPECT_EQ(run(exe), RunOutcome::NotPlayed) << c.why;
        EXPECT_EQ(played.calls, 0);
        ASSERT_EQ(messages.messages.size(), 1u) << c.why;
        EXPECT_TRUE(messages.messages[0].text.startsWith(QString::fromLatin1(c.why)))
            << messages.messages[0].text.toStdString();
        // Both cases go straight to clean-up, so the working folder is gone.
        EXPECT_FALSE(QFileInfo::exists(workingFolder()));
    }
}

TEST_F(LauncherTest, CleanUpDeletesReadOnlyFilesAndLeavesDotFilesAndFolders) {
    const QString exe = path(QStringLiteral("Tour.exe"));
    writeFile(exe, ourProgram(zip(tourEntries())));
    // During play a dot file, a read-only file and a subfolder are added. Clean-up deletes the
    // read-only file but keeps .keep and sub.
    duringPlay = [&](show::TSlideShow&, zip::ZipComponent* zip) {
        const QString folder = zip->ExtrBaseDir();
        writeFile(folder + "/.keep", "dot");
        writeFile(folder + "/locked.jpg", "ro");
        QFile(folder + "/locked.jpg").setPermissions(QFileDevice::ReadOwner);
        QDir().mkpath(folder + "/sub");
    };
    EXPECT_EQ(run(exe), RunOutcome::Played);
    EXPECT_EQ(filesIn(workingFolder()), (QStringList{".keep", "sub"}));

    // The next run reuses the folder left behind and overwrites what it extracts.
    writeFile(workingFolder() + "/tour.bld", "stale");
    played = {};
    EXPECT_EQ(run(exe), RunOutcome::Played);
    EXPECT_EQ(played.slides, 2);
    EXPECT_EQ(filesIn(workingFolder()), (QStringList{".keep", "sub"}));
}

TEST_F(LauncherTest, AWorkingFolderThatIsALinkIsRefused) {
    const QString target = path(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(QDir().mkpath(tempRoot()));
    // The working folder's path is a symbolic link to another folder. The run must fail and write
    // nothing into the target.
    ASSERT_TRUE(QFile::link(target, workingFolder()));
    const QString exe = path(QStringLiteral("Tour.exe"));
    writeFile(exe, ourProgram(zip(tourEntries())));
    EXPECT_EQ(run(exe), RunOutcome::Fatal);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, "Whoops!");
    EXPECT_TRUE(filesIn(target).isEmpty());
    EXPECT_EQ(played.calls, 0);
}

TEST_F(LauncherTest, AFolderOfAnotherUserIsRefused) {
    if (::getuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
    ASSERT_TRUE(QDir().mkpath(workingFolder()));
    // The folder is handed to uid and gid 4242. makeWorkingFolder must then return an empty path
    // with an error naming the folder.
    ASSERT_EQ(::chown(QFile::encodeName(workingFolder()).constData(), 4242, 4242), 0);
    QString error;
    EXPECT_TRUE(launcher::makeWorkingFolder(tempRoot(), "Tour", &error).isEmpty());
    EXPECT_TRUE(error.contains(workingFolder())) << error.toStdString();

    // One of ours is reused and kept private.
    ASSERT_TRUE(QDir().mkpath(workingFolder("Mine")));
    // The folder is made readable and searchable by others, mode 0755.
    QFile::setPermissions(workingFolder("Mine"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                     QFileDevice::ExeOther);
    // Our own folder is accepted and returned with a trailing '/', and its mode is tightened to
    // 0700.
    EXPECT_EQ(launcher::makeWorkingFolder(tempRoot(), "Mine", &error), workingFolder("Mine") + "/");
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(workingFolder("Mine")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(LauncherTest, PlayTellsProgramsArchivesAndShowFilesApart) {
    const QByteArray archive = zip(tourEntries());
    struct Case {
        const char* name;
        QByteArray bytes;
        LaunchSource source;
        bool package;
    } const cases[] = {
        {"ours", ourProgram(archive), LaunchSource::Program, true},
        {"original.exe", originalProgram(archive), LaunchSource::Program, true},
        {"bare",
         QByteArray("\x7f"
                    "ELF") +
             QByteArray(100, 'e'),
         LaunchSource::Program, false},
        {"tour.zip", archive, LaunchSource::Archive, false},
        {"tour.bld", showFile({"a.jpg"}), LaunchSource::ShowFile, false},
    };
    for (const Case& c : cases) {
        writeFile(path(c.name), c.bytes);
        // A bare ELF counts as a program without a package; a zip and a show file are told apart
        // by their content.
        EXPECT_EQ(launcher::detectSource(path(c.name)), c.source) << c.name;
        EXPECT_EQ(launcher::hasAttachedPackage(path(c.name)), c.package) << c.name;
    }
}

TEST_F(LauncherTest, AZipArchivePlaysAsThePackagesArchive) {
    const QString archive = path(QStringLiteral("Tour.zip"));
    writeFile(archive, zip(tourEntries()));
    EXPECT_EQ(run(archive, LaunchSource::Archive), RunOutcome::Played);
    EXPECT_EQ(played.slides, 2);
    EXPECT_TRUE(played.folderFiles.contains("tour.bld"));
    EXPECT_FALSE(QFileInfo::exists(workingFolder()));
}

TEST_F(LauncherTest, AShowFilePlaysWithItsMediaBesideIt) {
    const QString folder = path(QStringLiteral("show"));
    QDir().mkpath(folder);
    writeFile(folder + "/Tour.bld", showFile({"PIC.JPG", "gone.jpg"}));
    writeFile(folder + "/pic.jpg", "jpeg");
    writeFile(folder + "/Face.ttf", systemFont());
    EXPECT_EQ(run(folder + "/Tour.bld", LaunchSource::ShowFile), RunOutcome::Played);
    EXPECT_FALSE(played.withZip);
    // PIC.JPG is found as pic.jpg beside the show. gone.jpg does not exist there and keeps its
    // stored path.
    EXPECT_EQ(played.slideFiles, (QStringList{folder + "/pic.jpg", "C:\\Shows\\gone.jpg"}));
    EXPECT_EQ(played.fonts, QStringList{folder + "/Face.ttf"});
    EXPECT_TRUE(launcher::installedShowFonts().isEmpty());
    EXPECT_EQ(filesIn(folder), (QStringList{"Face.ttf", "Tour.bld", "pic.jpg"}))
        << "a show's own folder is never emptied";
}

TEST_F(LauncherTest, ProgressRunsFromOneTo1001PerPass) {
    RecordingView v;
    launcher::TPlayFreeStandingForm form(v, "Tour.exe");
    auto last = [&v] { return v.positions.back(); };
    // A pass announced with 0 bytes keeps the bar at 1.
    form.ZipMaster1Progress(zip::pkTotalSize, {}, 0);
    // The bar runs from 0 to 1001. With a zero-byte pass it stays at 1, and the 500-byte report
    // adds no new position.
    EXPECT_EQ(v.max, 1001);
    form.ZipMaster1Progress(zip::pkBytesDone, "x", 500);
    EXPECT_EQ(last(), 1);
    EXPECT_EQ(v.positions.size(), 1u);
    // A total far above 2 GB / 1000, reported in pieces, never overflows.
    const qint64 total = qint64(3) * 1000 * 1000 * 1000;
    form.ZipMaster1Progress(zip::pkTotalSize, {}, total);
    EXPECT_EQ(last(), 1);
    const std::pair<qint64, int> steps[] = {
        {1000 * 1000 * 1000, 334}, {1000 * 1000 * 1000, 668}, {999'999'999, 1001}, {1, 1001}};
    for (const auto& [bytes, position] : steps) {
        form.ZipMaster1Progress(zip::pkBytesDone, "big.mp3", bytes);
        EXPECT_EQ(last(), position);
    }
    // A small pass ending exactly on its total.
    form.ZipMaster1Progress(zip::pkTotalSize, {}, 7);
    for (int i = 0; i < 7; ++i)
        form.ZipMaster1Progress(zip::pkBytesDone, "s.wav", 1);
    EXPECT_EQ(last(), 1001);
    EXPECT_EQ(v.positions[v.positions.size() - 5], 1 + 429) << "3 of 7 rounds to 429";

    form.ZipMaster1Progress(zip::pkNewEntry, "pics/Big.JPG", 0);
    EXPECT_EQ(v.labels.last(), "Extracting Big.JPG");
    const size_t before = v.positions.size();
    // A kind other than those above, and a new entry reported from another thread, leave both the
    // bar and the label unchanged.
    form.ZipMaster1Progress(2, "x", 5);
    std::thread([&] { form.ZipMaster1Progress(zip::pkNewEntry, "from-thread.jpg", 0); }).join();
    EXPECT_EQ(v.positions.size(), before);
    EXPECT_EQ(v.labels.last(), "Extracting Big.JPG")
        << "other kinds and other threads leave the window alone";
}

TEST(LauncherNames, CaptionIsTheFileNameWithoutItsExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"/x/Tour.exe", "Tour"}, {"Tour", "Tour"}, {"/x/Tour.scr", "Tour"}, {"My.Show.exe", "My.Show"}};
    for (const auto& [path, caption] : cases)
        EXPECT_EQ(launcher::TPlayFreeStandingForm::baseNameOf(path), caption);
}

TEST(LauncherFolders, AFifoNamedLikeAFontIsNotInstalled) {
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "serif.ttf").constData(), 0600), 0);
    // Installing runs on another thread, so an open that blocks on the FIFO shows up as a timeout
    // instead of hanging the test.
    auto installed = std::async(std::launch::async, [&] {
        launcher::InstallShowFonts(folder);
        return launcher::installedShowFonts();
    });
    // A blocked font reader is released by a writer that closes at once, so the fault is reported.
    if (installed.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        const int fd = ::open(QFile::encodeName(folder + "serif.ttf").constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        ADD_FAILURE() << "the font reader blocked on a FIFO";
    }
    // The FIFO is never counted as an installed font.
    EXPECT_TRUE(installed.get().isEmpty());
    launcher::RemoveShowFonts(folder);
}

TEST(LauncherFolders, FindFilesSkipsDotFilesAndFolders) {
    QTemporaryDir dir;
    writeFile(dir.filePath("A.TTF"), "a");
    writeFile(dir.filePath("b.ttf"), "b");
    writeFile(dir.filePath(".c.ttf"), "c");
    writeFile(dir.filePath("d.wav"), "d");
    QDir().mkpath(dir.filePath("e.ttf"));
    QStringList found{"kept"};
    // FindFiles appends to the list, so "kept" stays. The dot file and the folder named e.ttf are
    // skipped, while A.TTF matches *.ttf.
    launcher::FindFiles(dir.path() + "/*.ttf", found);
    found.sort();
    EXPECT_EQ(found, (QStringList{dir.filePath("A.TTF"), dir.filePath("b.ttf"), "kept"}));
    writeFile(dir.filePath("nodot"), "n");
    found.clear();
    launcher::FindFiles(dir.path() + "/*.*", found);
    // *.* also matches nodot, a name without a dot: A.TTF, b.ttf, d.wav and nodot make four.
    EXPECT_EQ(found.size(), 4) << found.join(',').toStdString();
    EXPECT_TRUE(found.contains(dir.filePath("nodot")));
}

} // namespace
} // namespace lumi::test
