#include "render/Colors.h"

#include <array>

namespace lumi::render {

namespace {
// The classic desktop scheme, by system-colour index; shows made with it look as they were made.
constexpr std::array<QRgb, 25> SystemColours{
    0xD4D0C8, 0x3A6EA5, 0x0A246A, 0x808080, 0xD4D0C8, 0xFFFFFF, 0x000000, 0x000000, 0x000000,
    0xFFFFFF, 0xD4D0C8, 0xD4D0C8, 0x808080, 0x0A246A, 0xFFFFFF, 0xD4D0C8, 0x808080, 0x808080,
    0x000000, 0xD4D0C8, 0xFFFFFF, 0x404040, 0xD4D0C8, 0x000000, 0xFFFFE1,
};
} // namespace

QRgb rgbFromTColor(show::TColor colour) {
    if (colour & 0x80000000u) {
        const quint32 index = colour & 0xFFu;
        return 0xFF000000u | (index < SystemColours.size() ? SystemColours[index] : 0u);
    }
    return qRgb(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

} // namespace lumi::render
