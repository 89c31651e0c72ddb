#pragma once
// One-pixel hatch lines on an 8 x 8 pattern aligned to the bitmap's origin, as the platform's hatch
// brushes draw them. Only the line pixels are written; the others keep what they hold.
#include <QImage>
#include <QRect>
#include <QRgb>

namespace lumi::gfx {

enum class Hatch { Horizontal, Vertical, ForwardDiagonal, BackwardDiagonal, Cross, DiagonalCross };

// Whether pixel (x, y) of a bitmap lies on a line of `hatch`.
bool onHatchLine(Hatch hatch, int x, int y);

// Draws `hatch` in `colour` over `area` of an RGB32 bitmap (clipped to the bitmap).
void drawHatch(QImage& bitmap, const QRect& area, Hatch hatch, QRgb colour);

} // namespace lumi::gfx
