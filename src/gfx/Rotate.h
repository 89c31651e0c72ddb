#pragma once
// Turning a bitmap in place by quarter and half turns. Bitmaps are 32-bit (B, G, R, X in memory);
// other formats are converted first.
#include <QImage>

namespace lumi::gfx {

// A quarter turn clockwise: the old top-left pixel ends at the top-right; width and height swap.
void Rotate90(QImage& bitmap);
// Half a turn; the size is unchanged.
void Rotate180(QImage& bitmap);
// A quarter turn counter-clockwise: the old top-left pixel ends at the bottom-left.
void Rotate270(QImage& bitmap);

} // namespace lumi::gfx
