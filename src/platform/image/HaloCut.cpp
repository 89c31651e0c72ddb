// Dr. Halo CUT pictures: width, height, a reserved word, then one run-length coded record per row.
// The colours come from a Dr. Halo palette file of the same name with the extension .pal.
#include "platform/RegularFile.h"
#include "platform/image/ByteReader.h"
#include "platform/image/OwnReaders.h"
#include "platform/image/PictureLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>

namespace lumi::platform::image {

namespace {

using Palette = std::array<QRgb, 256>;

Palette greys() {
    Palette p{};
    for (int i = 0; i < 256; ++i)
        p[size_t(i)] = qRgb(i, i, i);
    return p;
}

// The palette file: a 40-byte header ("AH", version, size, type, sub-type, board, mode, largest index,
// largest red, green and blue levels, name), then 16-bit red, green and blue levels per entry.
bool readPalette(const QString& pictureName, Palette& palette) {
    const QFileInfo info(pictureName);
    const QDir dir = info.dir();
    QString paletteName;
    for (const QString& candidate : dir.entryList(QDir::Files))
        if (candidate.compare(info.completeBaseName() + QStringLiteral(".pal"), Qt::CaseInsensitive) == 0)
            paletteName = dir.filePath(candidate);
    QFile file;
    if (paletteName.isEmpty() || !platform::openRegularFile(file, paletteName) || file.size() > 64 * 1024)
        return false;
    const QByteArray bytes = file.readAll();
    ByteReader r(bytes);
    if (r.u8() != 'A' || r.u8() != 'H')
        return false;
    r.seek(14);
    const int maxRed = r.le16();
    const int maxGreen = r.le16();
    const int maxBlue = r.le16();
    r.seek(40);
    if (r.failed() || maxRed <= 0 || maxGreen <= 0 || maxBlue <= 0)
        return false;
    const auto level = [](int v, int max) { return std::clamp(v * 255 / max, 0, 255); };
    for (int i = 0; i < 256; ++i) {
        // 6-byte entries never straddle a 512-byte block.
        if (r.position() % 512 > 506)
            r.seek((r.position() / 512 + 1) * 512);
        const int red = r.le16();
        const int green = r.le16();
        const int blue = r.le16();
        if (r.failed())
            break;
        palette[size_t(i)] = qRgb(level(red, maxRed), level(green, maxGreen), level(blue, maxBlue));
    }
    return true;
}

} // namespace

// The header has no signature, so the first row must decode to exactly the width, ending in its record.
bool isHaloCut(const QByteArray& bytes) {
    ByteReader r(bytes);
    const int width = r.le16();
    const int height = r.le16();
    const int reserved = r.le16();
    const int length = r.le16();
    if (r.failed() || width <= 0 || height <= 0 || reserved != 0 || length < 2 || length > r.remaining())
        return false;
    const qsizetype end = r.position() + length;
    int x = 0;
    while (r.position() < end) {
        const std::uint8_t code = r.u8();
        if (code == 0)
            return x == width && r.position() == end;
        const int count = code & 0x7F;
        x += count;
        r.skip(code & 0x80 ? 1 : count);
    }
    return false;
}

Decoded decodeHaloCut(const QByteArray& bytes, const QString& fileName) {
    ByteReader r(bytes);
    const int width = r.le16();
    const int height = r.le16();
    r.skip(2);
    // Every row starts with its 2-byte length: a file too short for its rows is refused before the
    // picture is made, not after filling it.
    if (r.failed() || std::int64_t(height) * 2 > r.remaining())
        return Decoded::failure(QStringLiteral("CUT picture is truncated"));
    auto image = allocateImage(width, height);
    if (!image)
        return Decoded::failure(QStringLiteral("CUT picture of impossible size"));
    image->fill(Qt::black);
    Palette palette = greys();
    readPalette(fileName, palette);
    for (int y = 0; y < height; ++y) {
        const int length = r.le16();
        if (r.failed() || length > r.remaining())
            return Decoded::failure(QStringLiteral("CUT picture is truncated"));
        const qsizetype end = r.position() + length;
        auto* out = reinterpret_cast<QRgb*>(image->scanLine(y));
        int x = 0;
        while (r.position() < end) {
            const std::uint8_t code = r.u8();
            if (code == 0)
                break;
            const int count = code & 0x7F;
            if (code & 0x80) {
                const QRgb colour = palette[r.u8()];
                for (int i = 0; i < count; ++i, ++x)
                    if (x < width)
                        out[x] = colour;
            } else {
                for (int i = 0; i < count; ++i, ++x) {
                    const QRgb colour = palette[r.u8()];
                    if (x < width)
                        out[x] = colour;
                }
            }
        }
        if (r.failed())
            return Decoded::failure(QStringLiteral("CUT picture is truncated"));
        r.seek(end);
    }
    return {*image, {}};
}

} // namespace lumi::platform::image
