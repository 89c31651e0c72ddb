// Autodesk Animator CEL and PIC files: a 32-byte header, a 256-entry palette of 6-bit values, then
// one byte per pixel from the top row down.
#include "platform/image/ByteReader.h"
#include "platform/image/OwnReaders.h"
#include "platform/image/PictureLimit.h"

namespace lumi::platform::image {

namespace {
constexpr std::uint16_t CelMagic = 0x9119;
constexpr int HeaderSize = 32;
constexpr int PaletteSize = 768;
} // namespace

bool isAnimatorCel(const QByteArray& bytes) {
    ByteReader r(bytes);
    const std::uint16_t magic = r.le16();
    r.skip(8);
    const std::uint8_t depth = r.u8();
    const std::uint8_t compression = r.u8();
    return !r.failed() && magic == CelMagic && depth == 8 && compression == 0;
}

Decoded decodeAnimatorCel(const QByteArray& bytes) {
    ByteReader r(bytes, 2);
    const int width = r.le16();
    const int height = r.le16();
    const auto impossible = [&] {
        return Decoded::failure(QStringLiteral("Animator picture of impossible size (%1 x %2)").arg(width).arg(height));
    };
    if (!pictureSizeAllowed(width, height))
        return impossible();
    // The pixels must all be there before the picture is made: a short file claiming a large size
    // costs nothing.
    if (bytes.size() < HeaderSize + PaletteSize + qsizetype(width) * height)
        return Decoded::failure(QStringLiteral("Animator picture is truncated"));
    auto image = allocateImage(width, height);
    if (!image)
        return impossible();
    QRgb palette[256];
    r.seek(HeaderSize);
    for (QRgb& entry : palette) {
        // 6-bit levels widen to 8 bits by repeating the top bits.
        const auto widen = [](std::uint8_t v) { return int((v & 63) << 2 | (v & 63) >> 4); };
        const int red = widen(r.u8());
        const int green = widen(r.u8());
        entry = qRgb(red, green, widen(r.u8()));
    }
    const auto* pixels = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + HeaderSize + PaletteSize;
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<QRgb*>(image->scanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = palette[pixels[size_t(y) * size_t(width) + size_t(x)]];
    }
    return {*image, {}};
}

} // namespace lumi::platform::image
