#include "gfx/Rotate.h"

#include <algorithm>
#include <cstdint>

namespace lumi::gfx {

namespace {

// Square tiles keep both the rows read and the rows written in cache, which a plain column walk
// over a large picture does not.
constexpr int Tile = 64;

QImage asRgb32(const QImage& image) {
    return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

// new(x', y') = old(sourceX(x', y'), sourceY(x', y')) for a quarter turn; `clockwise` picks which.
void quarterTurn(QImage& bitmap, bool clockwise) {
    const QImage source = asRgb32(bitmap);
    const int w = source.width();
    const int h = source.height();
    QImage turned(h, w, QImage::Format_RGB32);
    if (turned.isNull() || w == 0 || h == 0)
        return;
    const auto* src = reinterpret_cast<const std::uint32_t*>(source.constBits());
    const qsizetype srcStride = source.bytesPerLine() / 4;
    auto* dst = reinterpret_cast<std::uint32_t*>(turned.bits());
    const qsizetype dstStride = turned.bytesPerLine() / 4;
    // Output is h wide and w high.
    for (int ty = 0; ty < w; ty += Tile) {
        const int yEnd = std::min(ty + Tile, w);
        for (int tx = 0; tx < h; tx += Tile) {
            const int xEnd = std::min(tx + Tile, h);
            for (int y = ty; y < yEnd; ++y) {
                std::uint32_t* out = dst + y * dstStride;
                if (clockwise) {
                    // new(x', y') = old(y', H - 1 - x')
                    const std::uint32_t* column = src + y;
                    for (int x = tx; x < xEnd; ++x)
                        out[x] = column[(h - 1 - x) * srcStride];
                } else {
                    // new(x', y') = old(W - 1 - y', x')
                    const std::uint32_t* column = src + (w - 1 - y);
                    for (int x = tx; x < xEnd; ++x)
                        out[x] = column[x * srcStride];
                }
            }
        }
    }
    bitmap = std::move(turned);
}

} // namespace

void Rotate90(QImage& bitmap) { quarterTurn(bitmap, true); }

void Rotate270(QImage& bitmap) { quarterTurn(bitmap, false); }

void Rotate180(QImage& bitmap) {
    const QImage source = asRgb32(bitmap);
    const int w = source.width();
    const int h = source.height();
    QImage turned(w, h, QImage::Format_RGB32);
    if (turned.isNull() || w == 0 || h == 0)
        return;
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(source.constScanLine(y));
        auto* out = reinterpret_cast<std::uint32_t*>(turned.scanLine(h - 1 - y));
        std::reverse_copy(in, in + w, out);
    }
    bitmap = std::move(turned);
}

} // namespace lumi::gfx
