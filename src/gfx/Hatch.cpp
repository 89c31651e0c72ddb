#include "gfx/Hatch.h"

#include <array>
#include <cstdint>

namespace lumi::gfx {

namespace {

// Rows of the 8 x 8 patterns, most significant bit = leftmost pixel; set bits are line pixels.
using Pattern = std::array<std::uint8_t, 8>;
constexpr std::array<Pattern, 6> Patterns{{
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00}, // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08}, // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, // forward diagonal: top-left to bottom-right
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, // backward diagonal: bottom-left to top-right
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08}, // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, // diagonal cross
}};

} // namespace

bool onHatchLine(Hatch hatch, int x, int y) { return Patterns[size_t(hatch)][size_t(y & 7)] & (0x80u >> (x & 7)); }

void drawHatch(QImage& bitmap, const QRect& area, Hatch hatch, QRgb colour) {
    if (bitmap.format() != QImage::Format_RGB32)
        bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
    const QRect clipped = area & bitmap.rect();
    if (clipped.isEmpty())
        return;
    const Pattern& pattern = Patterns[size_t(hatch)];
    const std::uint32_t pixel = 0xFF000000u | colour;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        const std::uint8_t bits = pattern[size_t(y & 7)];
        if (!bits)
            continue;
        auto* row = reinterpret_cast<std::uint32_t*>(bitmap.scanLine(y));
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (bits & (0x80u >> (x & 7)))
                row[x] = pixel;
    }
}

} // namespace lumi::gfx
