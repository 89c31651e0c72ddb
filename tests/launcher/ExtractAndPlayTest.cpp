#include "launcher/Launch.h"
#include "launcher/LauncherFixture.h"
#include "launcher/WorkingFolder.h"

#include <QFontDatabase>
#include <sys/stat.h>

namespace lumi::test {
namespace {

using launcher::LaunchSource;
using launcher::RunOutcome;

const QString kNoShow = QStringLiteral("There's no slide show attached to this program!");
const QString kSorry =
    QStringLiteral("The following error occurred while attempting to extract your slide show files:\r");

// A show archive as the authoring tool packs it, plus the extra entries a case needs.
std::vector<ZipEntry> tourEntries() {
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
        return GetParam() ? ourProgram(archive) : originalProgram(archive);
    }
};

TEST_P(PackagedShow, ExtractsFirstPassAndShowPlaysAndCleansUp) {
    const QString exe = path(QStringLiteral("Tour.exe"));
    writeFile(exe, program(zip(tourEntries())));
    QString onDemand;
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
    EXPECT_EQ(played.slideFiles, (QStringList{"C:\\Shows\\A.jpg", "C:\\Shows\\b.JPG"}));
    EXPECT_TRUE(played.withZip);
    EXPECT_EQ(played.folderFiles,
              (QStringList{"QMBZARC.ZIP", "click.wav", "fmod.dll", "serif.ttf", "song.mp3", "tour.bld"}))
        << "libraries, fonts, sounds and the show file; no pictures";
    EXPECT_EQ(played.fonts, QStringList{workingFolder() + "/serif.ttf"});
    EXPECT_EQ(onDemand, QByteArray("jpeg a"));

    EXPECT_FALSE(QFileInfo::exists(workingFolder())) << filesIn(workingFolder()).join(',').toStdString();
    EXPECT_TRUE(launcher::installedShowFonts().isEmpty());
    EXPECT_EQ(soundUnloads, 1);
    EXPECT_EQ(view.events, (QStringList{"show", "minimise", "restore", "close"}));
    EXPECT_EQ(view.labels.first(), "Initializing...");
    EXPECT_TRUE(view.labels.contains("Extracting serif.ttf") || view.labels.contains("Extracting Serif.TTF"));
    EXPECT_TRUE(view.labels.contains("Extracting Show/TOUR.BLD") ||
                view.labels.contains("Extracting TOUR.BLD"));
    EXPECT_EQ(view.labels.last(), "Cleaning up...");
    EXPECT_EQ(view.positions.back(), 0);
}

TEST_P(PackagedShow, AFirstPassMatchingNothingStillExtractsTheShow) {
    const QString exe = path(QStringLiteral("Plain"));
    writeFile(exe, program(zip({{"pic.jpg", "x"}, {"plain.BLD", showFile({"pic.jpg"})}})));
    EXPECT_EQ(run(exe), RunOutcome::Played);
    EXPECT_EQ(played.folderFiles, (QStringList{"QMBZARC.ZIP", "plain.bld"}));
    EXPECT_EQ(view.caption, "Plain");
}

INSTANTIATE_TEST_SUITE_P(OursAndOriginal, PackagedShow, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Trailer" : "Byte48"; });

// Each broken program file ends in its report, word for word, and never reaches the player.
TEST_F(LauncherTest, EveryFailureEndsInItsReport) {
    const QByteArray archive = zip(tourEntries());
    const QByteArray good = originalProgram(archive);
    auto withOffset = [&](quint32 offset) {
        QByteArray p = good;
        qToLittleEndian(offset, p.data() + 48);
        return p;
    };
    QByteArray ourOffsetPastEnd = ourProgram(archive);
    qToLittleEndian(quint64(1) << 40, ourOffsetPastEnd.data() + ourOffsetPastEnd.size() - 16);
    QByteArray ourArchiveOverTrailer = ourProgram(archive);
    // L2 one byte longer: the archive would run into the trailer.
    const qint64 l2At = ourArchiveOverTrailer.size() - 16 - archive.size() - 4;
    qToLittleEndian(quint32(archive.size() + 1), ourArchiveOverTrailer.data() + l2At);
    QByteArray libraryPastEnd = good;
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
        if (!c.bytes.isEmpty()) writeFile(exe, c.bytes);
        EXPECT_EQ(run(exe), c.outcome);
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
    ASSERT_TRUE(QDir().mkpath(workingFolder() + "/QMBZARC.ZIP"));
    EXPECT_EQ(run(exe), RunOutcome::Fatal);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, "Whoops!");
    EXPECT_EQ(messages.messages[0].text, "Cannot create file " + workingFolder() + "/QMBZARC.ZIP");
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
        {"password", zip({{"Tour.bld", showFile({"a.jpg"}), "nope"}}), zip::zrWrongPassword,
         "Wrong password"},
        {"symlink_font", zip({{"evil.ttf", "/etc/passwd", {}, true}, {"Tour.bld", showFile({"a.jpg"})}}),
         zip::zrRefusedEntry, "symbolic link"},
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
        EXPECT_TRUE(text.endsWith(QStringLiteral(" error code = %1").arg(c.code))) << text.toStdString();
        EXPECT_EQ(played.calls, 0);
        EXPECT_FALSE(QFileInfo::exists(workingFolder(QString::fromLatin1(c.name))));
    }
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
    s.extractLimit = 1 << 20;
    EXPECT_EQ(run(exe, LaunchSource::Program, s), RunOutcome::ExtractionFailed);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages[0].text.endsWith(" error code = 7"))
        << messages.messages[0].text.toStdString();
    QStringList after = filesIn(m_temp.path());
    after.removeAll("Tour.exe");
    after.removeAll("tmp");
    after.removeAll("scratch1.zip");
    EXPECT_EQ(after, before);
    EXPECT_EQ(filesIn(tempRoot()), QStringList()) << "the working folder was cleaned up";
    EXPECT_FALSE(QFileInfo::exists("/tmp/abs.wav"));
}

TEST_F(LauncherTest, AShowWithoutSlidesGoesStraightToCleanUp) {
    const QString exe = path(QStringLiteral("Tour.exe"));
    writeFile(exe, ourProgram(zip({{"Tour.bld", showFile({})}})));
    EXPECT_EQ(run(exe), RunOutcome::NotPlayed);
    EXPECT_EQ(played.calls, 0);
    EXPECT_FALSE(QFileInfo::exists(workingFolder()));
}

TEST_F(LauncherTest, CleanUpDeletesReadOnlyFilesAndLeavesDotFilesAndFolders) {
    const QString exe = path(QStringLiteral("Tour.exe"));
    writeFile(exe, ourProgram(zip(tourEntries())));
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
    ASSERT_EQ(::chown(QFile::encodeName(workingFolder()).constData(), 4242, 4242), 0);
    QString error;
    EXPECT_TRUE(launcher::makeWorkingFolder(tempRoot(), "Tour", &error).isEmpty());
    EXPECT_TRUE(error.contains(workingFolder())) << error.toStdString();

    // One of ours is reused and kept private.
    ASSERT_TRUE(QDir().mkpath(workingFolder("Mine")));
    QFile::setPermissions(workingFolder("Mine"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                     QFileDevice::ExeOther);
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

TEST(LauncherFolders, FindFilesSkipsDotFilesAndFolders) {
    QTemporaryDir dir;
    writeFile(dir.filePath("A.TTF"), "a");
    writeFile(dir.filePath("b.ttf"), "b");
    writeFile(dir.filePath(".c.ttf"), "c");
    writeFile(dir.filePath("d.wav"), "d");
    QDir().mkpath(dir.filePath("e.ttf"));
    QStringList found{"kept"};
    launcher::FindFiles(dir.path() + "/*.ttf", found);
    found.sort();
    EXPECT_EQ(found, (QStringList{dir.filePath("A.TTF"), dir.filePath("b.ttf"), "kept"}));
    writeFile(dir.filePath("nodot"), "n");
    found.clear();
    launcher::FindFiles(dir.path() + "/*.*", found);
    EXPECT_EQ(found.size(), 4) << found.join(',').toStdString();
    EXPECT_TRUE(found.contains(dir.filePath("nodot")));
}

} // namespace
} // namespace lumi::test
