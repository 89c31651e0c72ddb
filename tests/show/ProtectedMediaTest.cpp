/*
 * Tests the marked-media helpers. markMedia puts the 14-byte text "QMBZ Encrypted" in front and
 * stores the first 40 bytes in reverse order. restorePicture reads a file and undoes that, or
 * passes an unmarked file through unchanged. isMarked checks for the marker, and soundRange says
 * where the sound bytes begin. Each test writes real files into a QTemporaryDir.
 */
#include "show/ProtectedMedia.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumi::show;
using lumi::test::writeFile;

namespace {
// Byte i is (i * 37 + 11) mod 256, so byte 0 is 11 and byte 1 is 48. Because 37 is odd, every run
// of 256 bytes holds each value once, which makes a wrong reversal visible.
QByteArray samplePlain(int n) {
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b.append(char((i * 37 + 11) & 0xFF));
    return b;
}
} // namespace

TEST(ProtectedMedia, MarkedPictureRestoresByteForByte) {
    QTemporaryDir dir;
    const QByteArray plain = samplePlain(1000);
    QByteArray marked("QMBZ Encrypted");
    for (int n = 39; n >= 0; --n)
        marked.append(plain[n]);
    marked.append(plain.mid(40));
    // The expected bytes are built by hand, so this pins markMedia's output layout exactly.
    ASSERT_EQ(marked, markMedia(plain));
    writeFile(dir.filePath("m.jpg"), marked);
    QByteArray out;
    ASSERT_TRUE(restorePicture(dir.filePath("m.jpg"), out));
    EXPECT_EQ(out, plain);

    writeFile(dir.filePath("p.jpg"), plain);
    ASSERT_TRUE(restorePicture(dir.filePath("p.jpg"), out));
    EXPECT_EQ(out, plain);
}

TEST(ProtectedMedia, NearMarkersAndShortFiles) {
    QTemporaryDir dir;
    QByteArray nearly = markMedia(samplePlain(100));
    // The marker comparison is case-sensitive, so the file is handed back unchanged.
    nearly[5] = 'e'; // "QMBZ encrypted"
    writeFile(dir.filePath("a"), nearly);
    QByteArray out;
    ASSERT_TRUE(restorePicture(dir.filePath("a"), out));
    EXPECT_EQ(out, nearly);

    QByteArray withNul = markMedia(samplePlain(100));
    withNul[4] = '\0';
    // The marker check fails once its space is replaced by a NUL.
    EXPECT_FALSE(isMarked(withNul.constData()));

    writeFile(dir.filePath("short"), "QMBZ Encrypt");
    EXPECT_FALSE(restorePicture(dir.filePath("short"), out));
    EXPECT_FALSE(restorePicture(dir.filePath("missing"), out));
    // A marked file too short for its reversed block cannot be restored.
    writeFile(dir.filePath("cut"), markMedia(samplePlain(100)).left(30));
    EXPECT_FALSE(restorePicture(dir.filePath("cut"), out));
}

TEST(ProtectedMedia, SoundRangeSkipsTheMarkerOnly) {
    QTemporaryDir dir;
    const QByteArray marked = markMedia(samplePlain(5000));
    writeFile(dir.filePath("s.mp3"), marked);
    const auto range = soundRange(dir.filePath("s.mp3"));
    ASSERT_TRUE(range.has_value());
    // 14 is the marker length; the 40 reversed bytes fall inside the reported range.
    EXPECT_EQ(range->offset, 14);
    EXPECT_EQ(range->length, marked.size() - 14);

    writeFile(dir.filePath("p.mp3"), samplePlain(5000));
    const auto whole = soundRange(dir.filePath("p.mp3"));
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->offset, 0);
    EXPECT_EQ(whole->length, 0);

    writeFile(dir.filePath("tiny.mp3"), "abc");
    EXPECT_FALSE(soundRange(dir.filePath("tiny.mp3")).has_value());
    EXPECT_FALSE(soundRange(dir.filePath("none.mp3")).has_value());
}
