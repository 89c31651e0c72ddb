/*
 * Exercises ZipComponent end to end. Each test writes an archive with the zip fixture, points the
 * component at it, sets name patterns with setFSpecArgs and calls Extract, then checks the result
 * code, Message, skippedEntries and the files left in the out folder. Extract uses up the
 * patterns, so every pass sets them again. Size totals are kept per archive, so pointing the
 * component at another archive starts a fresh count. The tests cover pattern matching, progress
 * events, passwords, damaged and hostile archives, size limits and shared use from two threads.
 */
#include "platform/zip/ZipComponent.h"
#include "platform/ZipFixture.h"
#include "platform/zip/ArchivePassword.h"
#include "platform/zip/NameMatch.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace lumi::zip {
namespace {

using test::writeZip;
using test::ZipEntry;

// Each case matches one pattern against one stored name, ignoring case. "*" spans any run and "?"
// exactly one character. The match must reach the name's end, so "*.mp3" fails on "song.mp3x". A
// plain name also matches a stored name with a folder in front, and an empty pattern matches
// nothing.
TEST(ZipNameMatch, PatternsAndPlainNamesIgnoreCase) {
    struct Case {
        const char* pattern;
        const char* stored;
        bool match;
    } const cases[] = {
        {"*.dll", "UNZ.DLL", true},
        {"*.mp3", "song.mp3x", false},
        {"*.jpg", "a.jpeg", false},
        {"*.ttf", "fonts/Serif.TTF", true},
        {"tour.bld", "Show/TOUR.BLD", true},
        {"tour.bld", "tour.bld.bak", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false},
        {"*", "anything", true},
        {"", "x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchesAnyPattern({QString::fromUtf8(c.pattern)}, QString::fromUtf8(c.stored)), c.match)
            << c.pattern << " vs " << c.stored;
}

// Fixture: a temporary folder that holds the numbered archives and an out folder that the
// component extracts into.
class ZipComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_out = m_dir.filePath(QStringLiteral("out"));
        ASSERT_TRUE(QDir().mkpath(m_out));
        // Every extraction in these tests lands here, so outFiles sees exactly what the passes
        // wrote.
        m_zip.setExtrBaseDir(m_out);
    }
    QString archive(const std::vector<ZipEntry>& entries) {
        // The counter gives each call a fresh file name (a1.zip, a2.zip, ...), so a test can build
        // several archives without one replacing another; the component is pointed at the newest.
        const QString path = m_dir.filePath(QStringLiteral("a%1.zip").arg(++m_archives));
        writeZip(path, entries);
        m_zip.setZipFileName(path);
        return path;
    }
    // An archive whose entry `name` lets `password` past its check byte (or not, as `passes` says).
    void archiveWhere(const std::vector<ZipEntry>& entries, const char* name, const QByteArray& password,
                      bool passes) {
        const QString path = m_dir.filePath(QStringLiteral("a%1.zip").arg(++m_archives));
        // The ASSERT sits inside a void helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test when building fails.
        ASSERT_TRUE(test::writeZipWhere(path, entries, name, password, passes));
        m_zip.setZipFileName(path);
    }
    QStringList outFiles() const {
        // Hidden and system entries are listed too, so a left-over dot file or link in the out
        // folder shows up in the comparison.
        return QDir(m_out).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                     QDir::Name);
    }
    QStringList topFiles() const {
        // Lists the temporary folder itself (the archives and out), used to prove nothing is
        // written beside the out folder.
        return QDir(m_dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir m_dir;
    QString m_out;
    ZipComponent m_zip;
    int m_archives = 0;
};

TEST_F(ZipComponentTest, ExtractsMatchingEntriesUnderLowerCasedBaseNames) {
    // Matching entries are written under their base names in lower case: Show/TOUR.BLD becomes
    // tour.bld and Font.TTF becomes font.ttf. A pattern that matches nothing, like *.wav here, is
    // no error while other patterns match.
    archive({{"Show/TOUR.BLD", "show"},
             {"pics/One.JPG", "jpeg"},
             {"Font.TTF", "ttf"},
             {"lib/sound.dll", "dll"},
             {"tune.MP3", "mp3"},
             {"empty-folder/", {}}});
    // entryNames keeps stored order and case, including the folder entry, which no pattern here
    // selects.
    EXPECT_EQ(m_zip.entryNames(), (QStringList{"Show/TOUR.BLD", "pics/One.JPG", "Font.TTF", "lib/sound.dll",
                                               "tune.MP3", "empty-folder/"}));
    m_zip.setFSpecArgs({"*.dll", "*.ttf", "*.mp3", "*.wav"});
    EXPECT_EQ(m_zip.Extract(), zrOk);
    EXPECT_EQ(m_zip.extractedCount(), 3);
    EXPECT_TRUE(m_zip.FSpecArgs().isEmpty()) << "the patterns are used up by an extraction";
    EXPECT_EQ(outFiles(), (QStringList{"font.ttf", "sound.dll", "tune.mp3"}));
    EXPECT_EQ(test::readFile(m_out + "/font.ttf"), QByteArray("ttf"));

    // A pattern with a folder part matches regardless of case; the file still lands flat in out.
    m_zip.setFSpecArgs({"show/tour.bld"});
    EXPECT_EQ(m_zip.Extract(), zrOk);
    EXPECT_EQ(test::readFile(m_out + "/tour.bld"), QByteArray("show"));

    m_zip.setFSpecArgs({"*.wav"});
    // With only an unmatched pattern the pass returns zrNothingToDo and the count falls to 0, so
    // extractedCount describes the last pass alone.
    EXPECT_EQ(m_zip.Extract(), zrNothingToDo);
    EXPECT_EQ(m_zip.extractedCount(), 0);
}

TEST_F(ZipComponentTest, ReportsTotalEntryAndBytesInPieces) {
    const QByteArray big(300 * 1024, 'x');
    archive({{"small.wav", "12345"}, {"big.mp3", big}, {"skip.jpg", "no"}});
    std::vector<std::tuple<int, QString, qint64>> events;
    m_zip.setOnProgress(
        [&](int kind, const QString& name, qint64 size) { events.emplace_back(kind, name, size); });
    m_zip.setFSpecArgs({"*.wav", "*.mp3"});
    ASSERT_EQ(m_zip.Extract(), zrOk);
    ASSERT_GE(events.size(), 5u);
    // The first event is pkTotalSize with the summed sizes of the matched entries only: 5 + 307200
    // = 307205, with skip.jpg left out.
    EXPECT_EQ(events[0], std::make_tuple(int(pkTotalSize), QString(), qint64(5 + big.size())));
    // Each entry opens with pkNewEntry, carrying its name and a size of 0; small.wav comes first,
    // in archive order.
    EXPECT_EQ(events[1], std::make_tuple(int(pkNewEntry), QString("small.wav"), qint64(0)));
    qint64 done = 0;
    int pieces = 0, entries = 0;
    // The pkBytesDone sizes must add up to the same total as the first event, and exactly two
    // entries are started.
    for (const auto& [kind, name, size] : events) {
        EXPECT_NE(name, "skip.jpg");
        if (kind == pkBytesDone) done += size, ++pieces;
        entries += kind == pkNewEntry;
    }
    EXPECT_EQ(done, 5 + big.size());
    EXPECT_GT(pieces, 3) << "a large entry is reported in pieces";
    EXPECT_EQ(entries, 2);
}

TEST_F(ZipComponentTest, EncryptedEntriesUseThePassword) {
    ASSERT_EQ(defaultArchivePassword().size(), 4);
    // The wrong password fails the check byte, as it does 255 times in 256.
    ASSERT_NO_FATAL_FAILURE(archiveWhere({{"plain.wav", "plain"},
                                          {"secret.mp3", "secret", defaultArchivePassword()},
                                          {"other.ttf", "other", "ab12"}},
                                         "other.ttf", defaultArchivePassword(), false));
    // secret.mp3 opens with the default password without any setPassword call; plain.wav needs no
    // password.
    m_zip.setFSpecArgs({"*.wav", "*.mp3"});
    EXPECT_EQ(m_zip.Extract(), zrOk) << m_zip.Message().toStdString();
    EXPECT_EQ(test::readFile(m_out + "/secret.mp3"), QByteArray("secret"));

    m_zip.setFSpecArgs({"other.ttf"});
    // other.ttf was encrypted with ab12, and the archive is built so that the default password
    // fails its check byte, which makes this failure certain rather than 255 times in 256.
    EXPECT_EQ(m_zip.Extract(), zrWrongPassword);
    EXPECT_TRUE(m_zip.Message().contains("other.ttf")) << m_zip.Message().toStdString();
    EXPECT_EQ(outFiles(), (QStringList{"plain.wav", "secret.mp3"})) << "nothing half-written is left";

    // Once set, the password replaces the default for later passes, and the same entry now opens.
    m_zip.setPassword("ab12");
    m_zip.setFSpecArgs({"other.ttf"});
    EXPECT_EQ(m_zip.Extract(), zrOk);
    EXPECT_EQ(test::readFile(m_out + "/other.ttf"), QByteArray("other"));
}

// An entry marked for strong encryption, which the zip library cannot decrypt: refused as unreadable
// before it is opened (opening it leaks the library's set-up), with or without a password, and no
// password prompt is implied.
TEST_F(ZipComponentTest, AnEncryptionMethodTheLibraryLacksIsUnreadable) {
    // The entry is first written encrypted with the default password. Bit 0x40 is then set in the
    // flags of both its local header (offset 6 from the signature) and its central directory
    // header (offset 8).
    const QString path = archive({{"strong.wav", "data", defaultArchivePassword()}});
    QByteArray bytes = test::readFile(path);
    constexpr char StrongEncryption = 0x40;
    for (const auto& [signature, flagsAt] : {std::pair{"PK\x03\x04", 6}, std::pair{"PK\x01\x02", 8}}) {
        const qsizetype header = bytes.indexOf(signature);
        ASSERT_GE(header, 0);
        bytes[header + flagsAt] = char(bytes[header + flagsAt] | StrongEncryption);
    }
    test::writeFile(path, bytes);
    // The archive is tried once with the default password and once with none; both must end in
    // zrReadFailed, with a message naming the entry.
    for (const QByteArray& password : {defaultArchivePassword(), QByteArray()}) {
        m_zip.setZipFileName({});
        m_zip.setZipFileName(path);
        m_zip.setPassword(password);
        m_zip.setFSpecArgs({"*"});
        EXPECT_EQ(m_zip.Extract(), zrReadFailed) << m_zip.Message().toStdString();
        EXPECT_TRUE(m_zip.Message().contains("strong.wav")) << m_zip.Message().toStdString();
        EXPECT_TRUE(m_zip.Message().contains("not supported", Qt::CaseInsensitive))
            << m_zip.Message().toStdString();
        EXPECT_TRUE(outFiles().isEmpty()) << outFiles().join(',').toStdString();
    }
}

TEST_F(ZipComponentTest, AWrongPasswordPastTheCheckByteExtractsNothing) {
    // What such a password decrypts is noise that must not land in the folder.
    ASSERT_NO_FATAL_FAILURE(archiveWhere({{"other.ttf", QByteArray(4000, 'o'), "ab12"}}, "other.ttf",
                                         defaultArchivePassword(), true));
    m_zip.setFSpecArgs({"other.ttf"});
    const int result = m_zip.Extract();
    EXPECT_TRUE(result == zrWrongPassword || result == zrReadFailed) << result;
    EXPECT_TRUE(m_zip.Message().contains("other.ttf")) << m_zip.Message().toStdString();
    EXPECT_TRUE(outFiles().isEmpty()) << outFiles().join(',').toStdString();
}

TEST_F(ZipComponentTest, BrokenArchivesEndInCodeAndMessage) {
    const QString garbage = m_dir.filePath("garbage.zip");
    // 1000 bytes of 'g' hold no zip structure, so listing yields nothing and Extract fails at
    // opening.
    test::writeFile(garbage, QByteArray(1000, 'g'));
    m_zip.setZipFileName(garbage);
    EXPECT_TRUE(m_zip.entryNames().isEmpty());
    m_zip.setFSpecArgs({"*"});
    EXPECT_EQ(m_zip.Extract(), zrOpenFailed);
    EXPECT_TRUE(m_zip.Message().contains("garbage.zip")) << m_zip.Message().toStdString();

    // Damage the deflated data of a stored entry: inflating or the CRC check must fail.
    const QString path = archive({{"data.wav", QByteArray(50000, 'a') + QByteArray(50000, 'b')}});
    QByteArray bytes = test::readFile(path);
    for (int i = 60; i < 90; ++i)
        bytes[i] = char(bytes[i] ^ 0x5a);
    test::writeFile(path, bytes);
    m_zip.setZipFileName(path);
    m_zip.setFSpecArgs({"*.wav"});
    // The damaged entry must end in zrReadFailed and leave no partial data.wav behind.
    EXPECT_EQ(m_zip.Extract(), zrReadFailed) << m_zip.Message().toStdString();
    EXPECT_TRUE(outFiles().isEmpty()) << outFiles().join(',').toStdString();

    m_zip.setZipFileName({});
    m_zip.setFSpecArgs({"*"});
    // With no archive name set the result is zrNoArchive, which is distinct from an archive that
    // fails to open.
    EXPECT_EQ(m_zip.Extract(), zrNoArchive);
}

TEST_F(ZipComponentTest, HostileEntriesStayInsideTheFolder) {
    const QStringList before = topFiles();
    // Entries that climb with .. (with either slash) or are absolute are flattened to their base
    // names inside out. "..", "dir/.." and the link entry are skipped, three in all.
    archive({{"../../evil.txt", "1"},
             {"/abs/evil2.txt", "2"},
             {"a\\..\\..\\evil3.txt", "3"},
             {"..", "4"},
             {"dir/..", "5"},
             {"link.txt", "/etc/passwd", {}, true},
             {"fine.txt", "6"}});
    m_zip.setFSpecArgs({"*"});
    EXPECT_EQ(m_zip.Extract(), zrOk) << "refused entries are skipped, the rest extracted";
    EXPECT_EQ(m_zip.skippedEntries().size(), 3) << m_zip.skippedEntries().join('\n').toStdString();
    // Skipped entries are listed with the stored name in double quotes.
    EXPECT_TRUE(m_zip.skippedEntries().join('\n').contains("\"..\""));
    EXPECT_EQ(outFiles(), (QStringList{"evil.txt", "evil2.txt", "evil3.txt", "fine.txt"}));
    EXPECT_FALSE(QFileInfo(m_out + "/link.txt").exists());
    QStringList after = topFiles();
    // The archive this test created is removed from the list, so the comparison with the earlier
    // snapshot sees only what extraction might have written outside out.
    after.removeAll(QFileInfo(m_zip.ZipFileName()).fileName());
    EXPECT_EQ(after, before);
}

TEST_F(ZipComponentTest, AnEntryInflatingPastTheLimitIsRefused) {
    // 8 MiB of zeros against a 1 MiB limit. The empty folder shows that even ok.wav, which fits,
    // is not written in the refused pass.
    archive({{"bomb.wav", QByteArray(8 << 20, '\0')}, {"ok.wav", "ok"}});
    m_zip.setExtractLimit(1 << 20);
    m_zip.setFSpecArgs({"*.wav"});
    EXPECT_EQ(m_zip.Extract(), zrTooLarge);
    EXPECT_TRUE(outFiles().isEmpty()) << outFiles().join(',').toStdString();
}

// Each on-demand extraction is a pass of its own: the bound holds over the whole play, counting an
// entry extracted again (a picture shown twice) once.
TEST_F(ZipComponentTest, TheWholePlayWritesNoMoreThanTheLimit) {
    // Three 400 KiB entries against a 1024 KiB limit. a and b make 800 KiB, and extracting them
    // again adds nothing. c would bring the total to 1200 KiB, so it is refused with zrTooLarge.
    archive({{"a.wav", QByteArray(400 << 10, 'a')},
             {"b.wav", QByteArray(400 << 10, 'b')},
             {"c.wav", QByteArray(400 << 10, 'c')}});
    m_zip.setExtractLimit(1 << 20);
    for (const char* name : {"a.wav", "b.wav", "a.wav", "b.wav"}) {
        m_zip.setFSpecArgs({name});
        EXPECT_EQ(m_zip.Extract(), zrOk) << name << ": " << m_zip.Message().toStdString();
    }
    EXPECT_EQ(m_zip.extractedTotal(), 800 << 10);
    m_zip.setFSpecArgs({"c.wav"});
    EXPECT_EQ(m_zip.Extract(), zrTooLarge);
    EXPECT_TRUE(m_zip.Message().contains("the most this show may still write"))
        << m_zip.Message().toStdString();
    EXPECT_EQ(outFiles(), (QStringList{"a.wav", "b.wav"}));
    // Another archive starts another play.
    archive({{"c.wav", QByteArray(400 << 10, 'c')}});
    // The new archive's total starts at zero, so the same 400 KiB c.wav now fits.
    m_zip.setFSpecArgs({"c.wav"});
    EXPECT_EQ(m_zip.Extract(), zrOk);
}

// A tiny stored entry may not inflate without end even below the play's limit.
TEST_F(ZipComponentTest, AnEntryMayInflateOnlySoManyTimesItsStoredSize) {
    // EntryFloor plus 1 MiB of zeros stores in very little space, so its ratio to the stored size
    // refuses it. extractedTotal stays 0, so a refused entry counts nothing toward the play.
    const qint64 big = ZipComponent::EntryFloor + (1 << 20);
    archive({{"zeros.wav", QByteArray(big, '\0')}});
    m_zip.setFSpecArgs({"zeros.wav"});
    EXPECT_EQ(m_zip.Extract(), zrTooLarge);
    EXPECT_TRUE(outFiles().isEmpty());
    EXPECT_EQ(m_zip.extractedTotal(), 0);
}

TEST_F(ZipComponentTest, UnusableEntriesAreSkippedAndListedOnce) {
    // 250 n's plus .wav make a 254-character name, refused as too long; the link entry is refused
    // as a symbolic link.
    const QString longName = QString(250, u'n') + ".wav";
    archive({{"link.ttf", "/etc/passwd", {}, true}, {longName, "long"}, {"song.wav", "song"}});
    // Two identical passes each extract song.wav again, yet skippedEntries keeps each refused name
    // once, in archive order.
    for (int pass = 0; pass < 2; ++pass) {
        m_zip.setFSpecArgs({"*.ttf", "*.wav"});
        EXPECT_EQ(m_zip.Extract(), zrOk) << m_zip.Message().toStdString();
        EXPECT_EQ(m_zip.extractedCount(), 1);
    }
    EXPECT_EQ(outFiles(), QStringList{"song.wav"});
    const QStringList skipped = m_zip.skippedEntries();
    ASSERT_EQ(skipped.size(), 2);
    EXPECT_TRUE(skipped[0].contains("symbolic link")) << skipped[0].toStdString();
    EXPECT_TRUE(skipped[1].contains("name too long")) << skipped[1].toStdString();
    // A pass whose every match is refused did nothing, and says why.
    m_zip.setFSpecArgs({"link.ttf"});
    EXPECT_EQ(m_zip.Extract(), zrNothingToDo);
    EXPECT_TRUE(m_zip.Message().contains("symbolic link"));
}

// Emptying the folder leaves names starting with "." (its owner file among them): an entry of that
// name would outlive the play and keep the folder, or replace the owner file. Such entries are skipped.
TEST_F(ZipComponentTest, HiddenNamesAreSkipped) {
    // Both names are refused because their base name starts with ".", including the one inside a
    // folder.
    archive({{".hidden.wav", "h"}, {"Show/.LUMI-OWNER", "x"}, {"song.wav", "s"}});
    m_zip.setFSpecArgs({"*"});
    EXPECT_EQ(m_zip.Extract(), zrOk) << m_zip.Message().toStdString();
    EXPECT_EQ(outFiles(), QStringList{"song.wav"});
    const QStringList skipped = m_zip.skippedEntries();
    ASSERT_EQ(skipped.size(), 2) << skipped.join('\n').toStdString();
    EXPECT_TRUE(skipped[0].contains(".hidden.wav") && skipped[0].contains("hidden name"))
        << skipped[0].toStdString();
    EXPECT_TRUE(skipped[1].contains(".LUMI-OWNER")) << skipped[1].toStdString();
}

TEST_F(ZipComponentTest, OverwritesFilesAndLinksWithoutFollowingThem) {
    const QString victim = m_dir.filePath("victim.txt");
    test::writeFile(victim, "keep");
    // out/song.wav is made a link to a file outside out. Extracting SONG.wav must replace the link
    // itself, so victim.txt still reads keep.
    ASSERT_TRUE(QFile::link(victim, m_out + "/song.wav"));
    test::writeFile(m_out + "/old.mp3", "old");
    // A read-only existing file must still be replaced with the entry's data.
    QFile(m_out + "/old.mp3").setPermissions(QFileDevice::ReadOwner);
    archive({{"SONG.wav", "new song"}, {"old.mp3", "new"}});
    m_zip.setFSpecArgs({"*.wav", "*.mp3"});
    EXPECT_EQ(m_zip.Extract(), zrOk) << m_zip.Message().toStdString();
    EXPECT_EQ(test::readFile(victim), QByteArray("keep"));
    EXPECT_FALSE(QFileInfo(m_out + "/song.wav").isSymLink());
    EXPECT_EQ(test::readFile(m_out + "/song.wav"), QByteArray("new song"));
    EXPECT_EQ(test::readFile(m_out + "/old.mp3"), QByteArray("new"));
}

TEST_F(ZipComponentTest, TwoThreadsShareTheComponentUnderItsLock) {
    std::vector<ZipEntry> entries;
    // Twenty entries with distinct sizes and fill bytes, so each check recognises exactly its own
    // entry's output.
    for (int i = 0; i < 20; ++i)
        entries.push_back({QStringLiteral("p%1.jpg").arg(i), QByteArray(20000 + i, char('a' + i))});
    archive(entries);
    // Each thread takes every second entry for five rounds. The guard holds the component's lock
    // from clearing the patterns through reading the base folder and extracting, so one thread's
    // clearFSpecArgs cannot empty the other's patterns mid-pass.
    auto work = [this](int first, int* failures) {
        for (int round = 0; round < 5; ++round)
            for (int i = first; i < 20; i += 2) {
                auto guard = m_zip.lock();
                m_zip.clearFSpecArgs();
                m_zip.addFSpecArg(QStringLiteral("p%1.jpg").arg(i));
                const QString path = m_zip.ExtrBaseDir() + QStringLiteral("/p%1.jpg").arg(i);
                if (m_zip.Extract() != zrOk || test::readFile(path) != QByteArray(20000 + i, char('a' + i)))
                    ++*failures;
            }
    };
    int failuresA = 0, failuresB = 0;
    std::thread a(work, 0, &failuresA), b(work, 1, &failuresB);
    a.join();
    b.join();
    // Any failed Extract or content mismatch counts as a failure; both threads together must see
    // none, and all 20 files must exist at the end.
    EXPECT_EQ(failuresA + failuresB, 0);
    EXPECT_EQ(outFiles().size(), 20);
}

} // namespace
} // namespace lumi::zip
