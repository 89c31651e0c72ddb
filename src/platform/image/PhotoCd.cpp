// Kodak Photo CD image packs: the 768 x 512 base image, stored as pairs of luma rows each followed by
// the two half-width chroma rows they share, in Kodak's PhotoYCC.
#include "platform/image/OwnReaders.h"
#include "platform/image/PictureLimit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace lumi::platform::image {

namespace {
constexpr qsizetype SectorSize = 0x800;
constexpr qsizetype BaseImageOffset = 96 * SectorSize;
constexpr int BaseWidth = 768;
constexpr int BaseHeight = 512;

int level(double v) { return std::clamp(int(std::lround(v)), 0, 255); }
double luma(int y) { return 1.3584 * y; }
double blueOf(int c1) { return 2.2179 * (c1 - 156); }
double redOf(int c2) { return 1.8215 * (c2 - 137); }

// Kodak's PhotoYCC to RGB. Red and blue each depend on luma and one chroma value: two 256 x 256 tables,
// made once, hold them. Green's chroma terms are worked out once per chroma sample (four pixels share
// one); the sums are the same operations in the same order, so every level is exactly as computed
// pixel by pixel.
struct YccTables {
    std::array<std::uint8_t, 256 * 256> red{}, blue{}; // [y * 256 + chroma]
    YccTables() {
        for (int y = 0; y < 256; ++y)
            for (int c = 0; c < 256; ++c) {
                red[size_t(y * 256 + c)] = std::uint8_t(level(luma(y) + redOf(c)));
                blue[size_t(y * 256 + c)] = std::uint8_t(level(luma(y) + blueOf(c)));
            }
    }
};

struct Chroma {
    int c1, c2;
    double greenFromBlue, greenFromRed;
    Chroma(int c1, int c2)
        : c1(c1), c2(c2), greenFromBlue(0.194 * blueOf(c1)), greenFromRed(0.509 * redOf(c2)) {}
    QRgb pixel(const YccTables& tables, int y) const {
        return qRgb(tables.red[size_t(y * 256 + c2)], level(luma(y) - greenFromBlue - greenFromRed),
                    tables.blue[size_t(y * 256 + c1)]);
    }
};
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
    static const YccTables tables;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + BaseImageOffset;
    for (int pair = 0; pair < BaseHeight / 2; ++pair) {
        const std::uint8_t* luma0 = data;
        const std::uint8_t* luma1 = data + BaseWidth;
        const std::uint8_t* chroma1 = data + 2 * BaseWidth;
        const std::uint8_t* chroma2 = chroma1 + BaseWidth / 2;
        auto* out0 = reinterpret_cast<QRgb*>(image->scanLine(2 * pair));
        auto* out1 = reinterpret_cast<QRgb*>(image->scanLine(2 * pair + 1));
        for (int x = 0; x < BaseWidth; x += 2) {
            const Chroma chroma(chroma1[x / 2], chroma2[x / 2]);
            out0[x] = chroma.pixel(tables, luma0[x]);
            out0[x + 1] = chroma.pixel(tables, luma0[x + 1]);
            out1[x] = chroma.pixel(tables, luma1[x]);
            out1[x + 1] = chroma.pixel(tables, luma1[x + 1]);
        }
        data += 3 * BaseWidth;
    }
    return {*image, {}};
}

} // namespace lumi::platform::image
