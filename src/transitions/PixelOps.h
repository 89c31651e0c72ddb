#pragma once
// Pixel helpers of the transition engine over RGB32 images (B, G, R, X in memory).
#include "show/Types.h"

#include <QImage>
#include <QRect>
#include <vector>

namespace lumi::transitions {

// An RGB32 image of `size`, or TransitionError when it cannot be had (empty, too large, no memory).
QImage newFrameImage(const QSize& size);
// A deep copy of `image`, or TransitionError when memory for it cannot be had.
QImage copyOfFrame(const QImage& image);
// A view that shares `image`'s pixels at `rect` (inside the image): writes go to `image`. The image
// must stay alive and unshared while the view is used.
QImage viewOf(QImage& image, const QRect& rect);
// 0x00BBGGRR to an RGB32 pixel; clNone and system colours (top bit set) give black.
QRgb colorToRgb(show::TColor color);

// Copies `fromRect` of `from` to `to` with its top-left at `at`, clipped to both images.
void copyRect(const QImage& from, const QRect& fromRect, QImage& to, const QPoint& at);
inline void copyRect(const QImage& from, QImage& to, const QRect& rect) { copyRect(from, rect, to, rect.topLeft()); }
// The whole of `from` onto `to` at (0, 0), clipped.
void copyWhole(const QImage& from, QImage& to);

// `update` less `unchanged`, as at most four bands (above, below, left, right), or `update` alone when
// `unchanged` is empty or outside it.
std::vector<QRect> bandsAround(const QRect& update, const QRect& unchanged);

// work = s + floor((t - s) * level / 256) for every byte of the three runs.
void blendBytes(const uchar* s, const uchar* t, uchar* work, size_t count, int level);
// Per channel: new + floor((old - new) * w / 256) for a weight w of 0 (new) to 256 (old). Two channels
// share each half of a 32-bit lane; every partial sum stays below 65536, so the halves never carry.
inline QRgb blendPixel(QRgb oldPixel, QRgb newPixel, quint32 w) {
    const quint32 k = 256 - w;
    const quint32 lo = (((newPixel & 0x00FF00FFu) * k + (oldPixel & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const quint32 hi = (((newPixel >> 8) & 0x00FF00FFu) * k + ((oldPixel >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return lo | hi;
}

} // namespace lumi::transitions
