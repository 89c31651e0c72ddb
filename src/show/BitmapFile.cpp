/*
 * Serialises an image as a 32-bit uncompressed bitmap file: a 14-byte file header, a 40-byte info
 * header, then every row, last row first, with all fields little-endian.
 */
#include "show/BitmapFile.h"

#include <QtEndian>
#include <cstring>

namespace lumi::show {

namespace {
template <typename T> void put(QByteArray& out, T value) {
    const T le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), sizeof(T));
}
} // namespace

QByteArray encodeBitmapFile(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const qint64 pixelBytes = qint64(image.width()) * image.height() * 4;
    QByteArray out;
    out.reserve(int(54 + pixelBytes));
    out.append("BM", 2);
    // The file size is the 54 header bytes plus the pixels: a 2 x 2 image gives 54 + 16 = 70.
    put<quint32>(out, quint32(54 + pixelBytes));
    put<quint32>(out, 0);
    put<quint32>(out, 54);
    put<quint32>(out, 40);
    put<qint32>(out, image.width());
    put<qint32>(out, image.height());
    put<quint16>(out, 1);
    put<quint16>(out, 32);
    put<quint32>(out, 0); // BI_RGB
    put<quint32>(out, quint32(pixelBytes));
    put<qint32>(out, 3780); // 96 dpi in pixels per metre
    put<qint32>(out, 3780);
    put<quint32>(out, 0);
    put<quint32>(out, 0);
    // A positive height in the header marks bottom-up rows, so the last scan line is written
    // first. Rows of 4-byte pixels need no padding.
    for (int y = image.height() - 1; y >= 0; --y)
        out.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4);
    return out;
}

} // namespace lumi::show
