#pragma once
// Stored colours (0x00BBGGRR, or a system colour with the top bit set) as pixels.
#include "show/Types.h"

#include <QColor>
#include <QRgb>

namespace lumi::render {

QRgb rgbFromTColor(show::TColor colour);
inline QColor colorFromTColor(show::TColor colour) { return QColor(rgbFromTColor(colour)); }

} // namespace lumi::render
