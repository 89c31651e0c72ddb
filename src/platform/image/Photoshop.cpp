// Photoshop (PSD and the large-document PSB): the composite image stored after the layers, raw or
// PackBits-coded, in 1, 8 or 16 bits per sample, for bitmap, grey, duotone, indexed, RGB and CMYK files.
// The layers themselves are skipped; the composite is what every writer stores for readers like us.
#include "platform/image/ByteReader.h"
#include "platform/image/OwnReaders.h"
#include "platform/image/PictureLimit.h"

#include <vector>

namespace lumi::platform::image {

namespace {

enum Mode : std::uint16_t { Bitmap = 0, Grey = 1, Indexed = 2, Rgb = 3, Cmyk = 4, Duotone = 8 };

struct Header {
    bool large = false; // PSB: wider lengths
    int channels = 0;
    std::int64_t width = 0, height = 0;
    int depth = 0;
    int mode = 0;
};

int colourChannels(int mode) {
    switch (mode) {
    case Rgb:
        return 3;
    case Cmyk:
        return 4;
    case Bitmap:
    case Grey:
    case Indexed:
    case Duotone:
        return 1;
    default:
        return 0;
    }
}

std::uint64_t sectionLength(ByteReader& r, bool large) {
    return large ? std::uint64_t(r.be32()) << 32 | r.be32() : r.be32();
}

// PackBits: n in 0..127 copies n + 1 bytes, n in -127..-1 repeats the next byte 1 - n times, and -128
// is a no-op (rows written by common tools end in it). Stops at `end` or when the row is full.
void unpackBits(ByteReader& r, qsizetype end, std::uint8_t* out, size_t size) {
    size_t x = 0;
    while (r.position() < end && x < size && !r.failed()) {
        const auto n = std::int8_t(r.u8());
        if (n >= 0) {
            for (int i = 0; i <= n && r.position() < end; ++i) {
                const std::uint8_t v = r.u8();
                if (x < size)
                    out[x++] = v;
            }
        } else if (n != -128) {
            const std::uint8_t v = r.u8();
            for (int i = 0; i < 1 - n && x < size; ++i)
                out[x++] = v;
        }
    }
}

// One channel as 8-bit samples, row after row.
using Plane = std::vector<std::uint8_t>;

void widenRow(const std::uint8_t* in, int depth, std::int64_t width, std::uint8_t* out) {
    for (std::int64_t x = 0; x < width; ++x) {
        if (depth == 8) {
            out[x] = in[x];
        } else if (depth == 16) {
            const unsigned v = unsigned(in[2 * x]) << 8 | in[2 * x + 1];
            out[x] = std::uint8_t((v * 255 + 32767) / 65535);
        } else { // 1 bit: a set bit is black
            out[x] = (in[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
        }
    }
}

QRgb cmykPixel(int c, int m, int y, int k) {
    // Samples are stored inverted (255 is no ink), so each colour is what its ink and the black let through.
    return qRgb(c * k / 255, m * k / 255, y * k / 255);
}

} // namespace

bool isPhotoshop(const QByteArray& bytes) { return bytes.startsWith("8BPS"); }

Decoded decodePhotoshop(const QByteArray& bytes) {
    ByteReader r(bytes);
    const auto fail = [](const char* why) {
        return Decoded::failure(QStringLiteral("Photoshop error: %1").arg(QString::fromLatin1(why)));
    };
    if (r.be32() != 0x38425053)
        return fail("not a Photoshop file");
    Header h;
    const int version = r.be16();
    h.large = version == 2;
    r.skip(6);
    h.channels = r.be16();
    h.height = r.be32();
    h.width = r.be32();
    h.depth = r.be16();
    h.mode = r.be16();
    if (r.failed() || (version != 1 && version != 2))
        return fail("not a Photoshop file");
    const int colours = colourChannels(h.mode);
    if (colours == 0)
        return fail("unsupported colour mode");
    if (!(h.depth == 8 || h.depth == 16 || (h.depth == 1 && h.mode == Bitmap)))
        return fail("unsupported sample depth");
    if (h.channels < colours || h.channels > 56)
        return fail("too few or too many channels");
    if (!pictureSizeAllowed(h.width, h.height))
        return Decoded::failure(
            QStringLiteral("Photoshop picture too large or empty (%1 x %2)").arg(h.width).arg(h.height));

    QRgb palette[256] = {};
    const std::uint64_t colourData = r.be32();
    const qsizetype paletteAt = r.position();
    if (h.mode == Indexed && colourData >= 768 && r.remaining() >= 768) {
        const auto* map = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + paletteAt;
        for (int i = 0; i < 256; ++i)
            palette[i] = qRgb(map[i], map[256 + i], map[512 + i]);
    }
    r.skip(std::int64_t(colourData));
    r.skip(std::int64_t(r.be32())); // image resources
    // A negative layer count says the first extra channel is the composite's transparency.
    const std::uint64_t layers = sectionLength(r, h.large);
    const qsizetype layersAt = r.position();
    bool alpha = false;
    if (layers >= (h.large ? 10u : 6u)) {
        ByteReader info(bytes, layersAt);
        if (sectionLength(info, h.large) >= 2)
            alpha = info.sbe16() < 0;
    }
    r.seek(std::int64_t(layersAt) +
           std::int64_t(std::min<std::uint64_t>(layers, std::uint64_t(bytes.size()))));
    const int compression = r.be16();
    if (r.failed())
        return fail("the file ends before the picture");
    if (compression != 0 && compression != 1)
        return fail("unsupported compression");
    alpha = alpha && h.channels > colours;
    const int used = colours + (alpha ? 1 : 0);

    const std::int64_t rowBytes = h.depth == 1 ? (h.width + 7) / 8 : h.width * h.depth / 8;
    const std::int64_t planeBytes = rowBytes * h.height;
    const int countBytes = h.large ? 4 : 2;
    const std::int64_t countTable = std::int64_t(h.channels) * h.height * countBytes;
    // The data must be able to hold the picture before anything the size of the picture is allocated:
    // a PackBits pair gives at most 128 bytes.
    if (compression == 0
            ? r.remaining() < planeBytes * used
            : r.remaining() < countTable || (r.remaining() - countTable) * 64 < planeBytes * used)
        return fail("the picture is truncated");
    std::vector<std::uint8_t> row(size_t(rowBytes), 0);
    std::vector<Plane> planes(size_t(used), Plane(size_t(h.width * h.height)));
    if (compression == 0) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + r.position();
        for (int c = 0; c < used; ++c)
            for (std::int64_t y = 0; y < h.height; ++y)
                widenRow(data + c * planeBytes + y * rowBytes, h.depth, h.width,
                         planes[size_t(c)].data() + y * h.width);
    } else {
        // A table of coded row lengths, every row of every channel, then the rows in that order.
        ByteReader counts(bytes, r.position());
        std::int64_t at = r.position() + countTable;
        for (int c = 0; c < used; ++c)
            for (std::int64_t y = 0; y < h.height; ++y) {
                const std::int64_t length = h.large ? std::int64_t(counts.be32()) : counts.be16();
                if (at + length > bytes.size())
                    return fail("the picture is truncated");
                std::fill(row.begin(), row.end(), std::uint8_t(0));
                ByteReader data(bytes, qsizetype(at));
                unpackBits(data, qsizetype(at + length), row.data(), row.size());
                widenRow(row.data(), h.depth, h.width, planes[size_t(c)].data() + y * h.width);
                at += length;
            }
    }

    auto image = allocateImage(h.width, h.height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (!image)
        return Decoded::failure(QStringLiteral("Photoshop picture too large"));
    for (std::int64_t y = 0; y < h.height; ++y) {
        auto* out = reinterpret_cast<QRgb*>(image->scanLine(int(y)));
        for (std::int64_t x = 0; x < h.width; ++x) {
            const size_t i = size_t(y * h.width + x);
            const auto at = [&](int c) { return int(planes[size_t(c)][i]); };
            QRgb pixel;
            if (h.mode == Rgb)
                pixel = qRgb(at(0), at(1), at(2));
            else if (h.mode == Cmyk)
                pixel = cmykPixel(at(0), at(1), at(2), at(3));
            else if (h.mode == Indexed)
                pixel = palette[at(0)];
            else
                pixel = qRgb(at(0), at(0), at(0));
            out[x] = alpha ? (pixel & 0x00ffffffu) | QRgb(at(colours)) << 24 : pixel;
        }
    }
    return {alpha ? flattenOnBlack(*image) : *image, {}};
}

} // namespace lumi::platform::image
