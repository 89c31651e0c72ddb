#include "transitions/PixelOps.h"

#include "transitions/TransitionError.h"

#include <algorithm>
#include <cstring>

namespace lumi::transitions {

namespace {
// A frame larger than this is refused rather than allocated (16k x 16k pixels).
constexpr qint64 kMaxFrameBytes = qint64(16384) * 16384 * 4;
} // namespace

QImage newFrameImage(const QSize& size) {
    if (size.width() <= 0 || size.height() <= 0 || qint64(size.width()) * size.height() * 4 > kMaxFrameBytes)
        throw TransitionError("frame size out of range");
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        throw TransitionError("out of memory for a frame");
    return image;
}

QImage viewOf(QImage& image, const QRect& rect) {
    Q_ASSERT(image.rect().contains(rect) && image.format() == QImage::Format_RGB32);
    uchar* bits = image.bits() + qsizetype(rect.top()) * image.bytesPerLine() + qsizetype(rect.left()) * 4;
    return QImage(bits, rect.width(), rect.height(), image.bytesPerLine(), QImage::Format_RGB32);
}

QRgb colorToRgb(show::TColor color) {
    if (color & 0xFF000000u)
        return qRgb(0, 0, 0);
    return qRgb(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

void copyRect(const QImage& from, const QRect& fromRect, QImage& to, const QPoint& at) {
    QRect src = fromRect & from.rect();
    QRect dst = src.translated(at - fromRect.topLeft()) & to.rect();
    src = dst.translated(fromRect.topLeft() - at);
    if (dst.isEmpty())
        return;
    const size_t bytes = size_t(dst.width()) * 4;
    for (int y = 0; y < dst.height(); ++y)
        std::memcpy(to.scanLine(dst.top() + y) + size_t(dst.left()) * 4,
                    from.constScanLine(src.top() + y) + size_t(src.left()) * 4, bytes);
}

void copyWhole(const QImage& from, QImage& to) { copyRect(from, from.rect(), to, QPoint(0, 0)); }

std::vector<QRect> bandsAround(const QRect& update, const QRect& unchanged) {
    const QRect inner = unchanged & update;
    if (update.isEmpty())
        return {};
    if (inner.isEmpty())
        return {update};
    std::vector<QRect> bands;
    const auto add = [&](int l, int t, int r, int b) { // exclusive right and bottom
        if (r > l && b > t)
            bands.push_back(QRect(l, t, r - l, b - t));
    };
    const int ul = update.left(), ut = update.top(), ur = update.right() + 1, ub = update.bottom() + 1;
    const int il = inner.left(), it = inner.top(), ir = inner.right() + 1, ib = inner.bottom() + 1;
    add(ul, ut, ur, it);
    add(ul, ib, ur, ub);
    add(ul, it, il, ib);
    add(ir, it, ur, ib);
    return bands;
}

__attribute__((target_clones("avx2", "default"))) void blendBytes(const uchar* s, const uchar* t, uchar* work, size_t count, int level) {
    // s + floor((t - s) * L / 256) == (s * (256 - L) + t * L) >> 8, which stays within 16 bits.
    const quint16 l = quint16(level), k = quint16(256 - level);
    for (size_t i = 0; i < count; ++i)
        work[i] = uchar((quint16(s[i] * k) + quint16(t[i] * l)) >> 8);
}

} // namespace lumi::transitions
