/*
 * Recognises a picture's format from its leading bytes and picks the decoder for that format. Each
 * table entry pairs a test with a reader. identifyContent asks the entries from the top and
 * returns the first whose test accepts, so when two tests accept the same bytes, the earlier entry
 * wins. Only the HaloCut reader passes the file name on; the other readers ignore it.
 */
#include "render/ContentReaders.h"

#include "platform/image/OwnReaders.h"

#include <array>
#include <cstring>

namespace lumi::render {

namespace {

using platform::image::Decoded;
using platform::image::FfmpegImage;

// Past the end this gives 0, so the tests below can read fixed offsets of short input without
// leaving the buffer.
quint8 byteAt(const QByteArray& b, qsizetype i) { return i < b.size() ? quint8(b[i]) : 0; }
// Byte i is the low half: bytes 0x20, 0x03 give 0x0320 = 800.
quint16 le16(const QByteArray& b, qsizetype i) { return quint16(byteAt(b, i) | byteAt(b, i + 1) << 8); }
// Byte i is the high half: bytes 0x01, 0xDA give 0x01DA.
quint16 be16(const QByteArray& b, qsizetype i) { return quint16(byteAt(b, i) << 8 | byteAt(b, i + 1)); }
bool startsWith(const QByteArray& b, const char* magic, qsizetype at = 0) {
    const qsizetype n = qsizetype(std::strlen(magic));
    // The size check comes first, so memcmp never reads past the end of `b`.
    return b.size() >= at + n && std::memcmp(b.constData() + at, magic, size_t(n)) == 0;
}

// Targa has no magic number: the header's fields must all be plausible.
bool isTarga(const QByteArray& b) {
    // Every field read below lies within the first 18 bytes, so shorter input is rejected before
    // any field is read.
    if (b.size() < 18)
        return false;
    const quint8 mapType = byteAt(b, 1);
    const quint8 type = byteAt(b, 2);
    const quint8 depth = byteAt(b, 16);
    const bool knownType = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
    // The two mapped types need map type 1; a nonzero map type with an unmapped type is still
    // accepted.
    const bool mapped = type == 1 || type == 9;
    const bool knownDepth = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    // The 16-bit fields at offsets 12 and 14 must both be nonzero.
    return (mapType == 0 || mapType == 1) && knownType && (!mapped || mapType == 1) && knownDepth &&
           le16(b, 12) > 0 && le16(b, 14) > 0;
}
bool isTiff(const QByteArray& b) { return startsWith(b, "II*\0") || startsWith(b, "MM\0*"); }
bool isPcx(const QByteArray& b) {
    const quint8 version = byteAt(b, 1);
    // The first byte is fixed, the version is 0 or 2 to 5, byte 2 is at most 1, and at least 128
    // bytes are needed.
    return b.size() >= 128 && byteAt(b, 0) == 0x0A && (version <= 5 && version != 1) && byteAt(b, 2) <= 1;
}
bool isSgi(const QByteArray& b) { return b.size() >= 512 && be16(b, 0) == 474; }
bool isPortableMap(const QByteArray& b) {
    // 'P', a digit from 1 to 6 and then whitespace: "P6\n" is accepted; "P7\n" and "P6x" are not.
    return b.size() >= 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6' &&
           (b[2] == ' ' || b[2] == '\n' || b[2] == '\r' || b[2] == '\t');
}
bool isGif(const QByteArray& b) { return startsWith(b, "GIF87a") || startsWith(b, "GIF89a"); }
bool isPng(const QByteArray& b) { return startsWith(b, "\x89PNG\r\n\x1a\n"); }

Decoded readTarga(const QByteArray& b, const QString&) { return decodeWithFfmpeg(b, FfmpegImage::Targa); }
Decoded readTiff(const QByteArray& b, const QString&) { return platform::image::decodeTiff(b); }
Decoded readEps(const QByteArray& b, const QString&) { return platform::image::decodeEpsPreview(b); }
Decoded readPcx(const QByteArray& b, const QString&) { return decodeWithFfmpeg(b, FfmpegImage::Pcx); }
Decoded readRla(const QByteArray& b, const QString&) { return platform::image::decodeRla(b); }
Decoded readSgi(const QByteArray& b, const QString&) { return decodeWithFfmpeg(b, FfmpegImage::Sgi); }
Decoded readPhotoshop(const QByteArray& b, const QString&) { return platform::image::decodePhotoshop(b); }
Decoded readPortableMap(const QByteArray& b, const QString&) { return decodeWithFfmpeg(b, FfmpegImage::Pnm); }
Decoded readAnimator(const QByteArray& b, const QString&) { return platform::image::decodeAnimatorCel(b); }
Decoded readPhotoCd(const QByteArray& b, const QString&) { return platform::image::decodePhotoCd(b); }
Decoded readGif(const QByteArray& b, const QString&) { return platform::image::decodeGif(b); }
Decoded readHaloCut(const QByteArray& b, const QString& fileName) { return platform::image::decodeHaloCut(b, fileName); }
Decoded readPaintShopPro(const QByteArray& b, const QString&) { return platform::image::decodePaintShopPro(b); }
Decoded readPng(const QByteArray& b, const QString&) { return platform::image::decodePng(b); }

namespace own = platform::image;

// The order decides which reader wins, because identifyContent stops at the first acceptance. The
// array size must equal the entry count: a missing entry would be zero-initialised, and
// identifyContent would call its null test.
const std::array<ContentReader, 14> Readers{{
    {"Truevision Targa", isTarga, readTarga},
    {"TIFF", isTiff, readTiff},
    {"Encapsulated PostScript", own::isEpsBinary, readEps},
    {"ZSoft PCX", isPcx, readPcx},
    {"Wavefront RLA", own::isRla, readRla},
    {"SGI image", isSgi, readSgi},
    {"Adobe Photoshop", own::isPhotoshop, readPhotoshop},
    {"portable map", isPortableMap, readPortableMap},
    {"Autodesk Animator", own::isAnimatorCel, readAnimator},
    {"Kodak Photo CD", own::isPhotoCd, readPhotoCd},
    {"GIF", isGif, readGif},
    {"Dr. Halo CUT", own::isHaloCut, readHaloCut},
    {"Paint Shop Pro", own::isPaintShopPro, readPaintShopPro},
    {"PNG", isPng, readPng},
}};

} // namespace

// A view of the static table, valid for the whole program, in the order identifyContent asks.
std::span<const ContentReader> contentReaders() { return Readers; }

// Returns a pointer into the static table, so the caller neither frees nor copies it; null when no
// test accepts.
const ContentReader* identifyContent(const QByteArray& bytes) {
    for (const ContentReader& reader : Readers)
        if (reader.accepts(bytes))
            return &reader;
    return nullptr;
}

} // namespace lumi::render
