#pragma once
// Bitmaps of rendering and transitions: 32 bits per pixel (B, G, R, X in memory), made only after the
// size is checked against the picture limit, so that a size from outside input cannot exhaust memory.
#include "platform/image/PictureLimit.h"

#include <QImage>
#include <optional>

namespace lumi::gfx {

// A `width` x `height` RGB32 bitmap filled with `fill`, or nothing when the size is refused.
inline std::optional<QImage> makeBitmap(int width, int height, QRgb fill = 0xFF000000) {
    auto bitmap = platform::image::allocateImage(width, height);
    if (bitmap)
        bitmap->fill(fill);
    return bitmap;
}

} // namespace lumi::gfx
