// Kodak Photo CD image packs: the 768 x 512 base image, stored as pairs of luma rows each followed by
// the two half-width chroma rows they share, in Kodak's PhotoYCC.
#include "platform/image/OwnReaders.h"
#include "platform/image/PictureLimit.h"

#include <algorithm>
#include <cmath>

namespace lumi::platform::image {

namespace {
constexpr qsizetype SectorSize = 0x800;
constexpr qsizetype BaseImageOffset = 96 * SectorSize;
constexpr int BaseWidth = 768;
constexpr int BaseHeight = 512;

QRgb photoYccToRgb(int y, int c1, int c2) {
    const double luma = 1.3584 * y;
    const double blue = 2.2179 * (c1 - 156);
    const double red = 1.8215 * (c2 - 137);
    const auto level = [](double v) { return std::clamp(int(std::lround(v)), 0, 255); };
    return qRgb(level(luma + red), level(luma - 0.194 * blue - 0.509 * red), level(luma + blue));
}
} // namespace

bool isPhotoCd(const QByteArray& bytes) {
    return bytes.startsWith("PCD_OPA") || (bytes.size() > SectorSize + 7 && bytes.mid(SectorSize, 7) == "PCD_IPI");
}

Decoded decodePhotoCd(const QByteArray& bytes) {
    const qsizetype needed = BaseImageOffset + qsizetype(BaseWidth) * BaseHeight * 3 / 2;
    if (bytes.size() < needed)
        return Decoded::failure(QStringLiteral("Photo CD image pack is truncated"));
    auto image = allocateImage(BaseWidth, BaseHeight);
    if (!image)
        return Decoded::failure(QStringLiteral("out of memory"));
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + BaseImageOffset;
    for (int pair = 0; pair < BaseHeight / 2; ++pair) {
        const std::uint8_t* luma0 = data;
        const std::uint8_t* luma1 = data + BaseWidth;
        const std::uint8_t* chroma1 = data + 2 * BaseWidth;
        const std::uint8_t* chroma2 = chroma1 + BaseWidth / 2;
        auto* out0 = reinterpret_cast<QRgb*>(image->scanLine(2 * pair));
        auto* out1 = reinterpret_cast<QRgb*>(image->scanLine(2 * pair + 1));
        for (int x = 0; x < BaseWidth; ++x) {
            out0[x] = photoYccToRgb(luma0[x], chroma1[x / 2], chroma2[x / 2]);
            out1[x] = photoYccToRgb(luma1[x], chroma1[x / 2], chroma2[x / 2]);
        }
        data += 3 * BaseWidth;
    }
    return {*image, {}};
}

} // namespace lumi::platform::image
