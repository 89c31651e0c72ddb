// The launcher's SHA-256, with the processor's SHA instructions and without, against Qt's.
#include "portable/Sha256.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace lumi::test {
namespace {

// Feeds the data to a fresh hasher in consecutive pieces of at most piece bytes, the last one
// shorter. For 10 bytes in pieces of 4 it adds 4, 4 and then 2 bytes. Empty data adds nothing and
// goes straight to finish.
std::string digest(const QByteArray& data, bool accelerated, int piece) {
    portable::Sha256 hash(accelerated);
    for (qsizetype at = 0; at < data.size(); at += piece)
        hash.add(data.constData() + at, size_t(std::min<qsizetype>(piece, data.size() - at)));
    return portable::toHex(hash.finish());
}

TEST(Sha256, KnownDigests) {
    for (bool accelerated : {true, false}) {
        // Tags any failure inside this pass with the accelerated flag, so a mismatch names the
        // path that produced it.
        SCOPED_TRACE(accelerated);
        EXPECT_EQ(digest("", accelerated, 1),
                  "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        EXPECT_EQ(digest("abc", accelerated, 1),
                  "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        EXPECT_EQ(digest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", accelerated, 7),
                  "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
        // A million bytes in 4096-byte pieces ends on a partial piece of 576 bytes, so both full
        // and short adds are exercised.
        EXPECT_EQ(digest(QByteArray(1000000, 'a'), accelerated, 4096),
                  "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    }
}

// Every length around the block and padding edges, fed whole and in odd pieces.
TEST(Sha256, AgreesWithQtAtEveryLength) {
    QByteArray data;
    // The pattern repeats only every 251 bytes, which never lines up with the 64-byte block, so no
    // block repeats its neighbour's content.
    for (int i = 0; i < 1100; ++i)
        data.append(char((i * 131 + 7) % 251));
    // Lengths step by one up to 200, covering every remainder modulo 64 and both sides of the
    // 55/56-byte point where padding spills into an extra block. After that they step by 97: 200,
    // 297, and so on up to 1073.
    for (qsizetype length = 0; length <= data.size(); length += length < 200 ? 1 : 97) {
        const QByteArray part = data.left(length);
        const std::string expected =
            QCryptographicHash::hash(part, QCryptographicHash::Sha256).toHex().toStdString();
        // The piece sizes split input byte by byte, just short of a block, exactly on blocks, and
        // mostly in one add.
        for (bool accelerated : {true, false})
            for (int piece : {1, 63, 64, 1000})
                ASSERT_EQ(digest(part, accelerated, piece), expected)
                    << "length " << length << (accelerated ? " accelerated" : " portable") << " pieces of "
                    << piece;
    }
}

} // namespace
} // namespace lumi::test
