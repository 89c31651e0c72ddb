// Wavefront RLA: a 740-byte big-endian header, a table of scanline offsets (bottom row first), and
// per scanline one run-length coded record per channel (red, green, blue, then matte).
#include "platform/image/ByteReader.h"
#include "platform/image/OwnReaders.h"
#include "platform/image/PictureLimit.h"

#include <vector>

namespace lumi::platform::image {

namespace {
constexpr int HeaderSize = 740;
constexpr int RevisionOffset = 26;
constexpr int ChannelBitsOffset = 658;
constexpr std::uint16_t CurrentRevision = 0xFFFE;

struct Window {
    int left, right, bottom, top;
};

Window activeWindow(const QByteArray& bytes) {
    ByteReader r(bytes, 8);
    Window w{};
    w.left = r.sbe16();
    w.right = r.sbe16();
    w.bottom = r.sbe16();
    w.top = r.sbe16();
    return w;
}

// Signed counts: n >= 0 repeats the next byte n + 1 times, n < 0 copies -n bytes.
bool unpackChannel(ByteReader& r, int length, std::vector<std::uint8_t>& out, int width) {
    out.assign(size_t(width), 0);
    const qsizetype end = r.position() + length;
    if (length < 0 || length > r.remaining())
        return false;
    int x = 0;
    while (r.position() < end && x < width) {
        const auto count = std::int8_t(r.u8());
        if (count >= 0) {
            const std::uint8_t value = r.u8();
            for (int i = 0; i <= count && x < width; ++i)
                out[size_t(x++)] = value;
        } else {
            for (int i = 0; i < -count && x < width; ++i)
                out[size_t(x++)] = r.u8();
        }
    }
    r.seek(end);
    return !r.failed();
}

} // namespace

bool isRla(const QByteArray& bytes) {
    if (bytes.size() < HeaderSize)
        return false;
    ByteReader r(bytes, RevisionOffset);
    const Window w = activeWindow(bytes);
    return r.be16() == CurrentRevision && w.right >= w.left && w.top >= w.bottom;
}

Decoded decodeRla(const QByteArray& bytes) {
    const Window w = activeWindow(bytes);
    const int width = w.right - w.left + 1;
    const int height = w.top - w.bottom + 1;
    ByteReader header(bytes, 18);
    const int storage = header.be16();
    const int channels = header.be16();
    header.seek(ChannelBitsOffset);
    const int bits = header.be16();
    if (storage != 0 || channels < 1 || channels > 4 || (bits != 8 && bits != 0))
        return Decoded::failure(QStringLiteral("RLA picture of an unsupported kind"));
    // Every row has its 4-byte entry in the offset table: a file too short for its table is refused
    // before the picture is made.
    if (qsizetype(height) * 4 > bytes.size() - HeaderSize)
        return Decoded::failure(QStringLiteral("RLA picture is truncated"));
    auto image = allocateImage(width, height);
    if (!image)
        return Decoded::failure(QStringLiteral("RLA picture of impossible size"));
    ByteReader table(bytes, HeaderSize);
    std::vector<std::uint8_t> planes[3];
    for (int row = 0; row < height; ++row) {
        ByteReader line(bytes);
        line.seek(table.be32());
        for (int c = 0; c < std::min(channels, 3); ++c) {
            const int length = line.be16();
            if (table.failed() || line.failed() || !unpackChannel(line, length, planes[c], width))
                return Decoded::failure(QStringLiteral("RLA picture is truncated"));
        }
        // Grey pictures have one channel.
        for (int c = channels; c < 3; ++c)
            planes[c] = planes[0];
        auto* out = reinterpret_cast<QRgb*>(image->scanLine(height - 1 - row));
        for (int x = 0; x < width; ++x)
            out[x] = qRgb(planes[0][size_t(x)], planes[1][size_t(x)], planes[2][size_t(x)]);
    }
    return {*image, {}};
}

} // namespace lumi::platform::image
