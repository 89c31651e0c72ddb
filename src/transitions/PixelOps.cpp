#include "transitions/PixelOps.h"

#include "transitions/TransitionError.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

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

QImage copyOfFrame(const QImage& image) {
    QImage copy = image.copy();
    if (copy.isNull() && !image.isNull())
        throw TransitionError("out of memory for a copy of a frame");
    return copy;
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
    // A picture that shares its pixels must copy them before it is written, and that copy can fail:
    // make it here, so that a failure leaves `to` as it was (a failed detach would empty it).
    if (!to.isDetached())
        to = copyOfFrame(to);
    uchar* const target = to.bits();
    const size_t bytes = size_t(dst.width()) * 4;
    for (int y = 0; y < dst.height(); ++y)
        std::memcpy(target + qsizetype(dst.top() + y) * to.bytesPerLine() + size_t(dst.left()) * 4,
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

namespace {
// s + floor((t - s) * L / 256) == (s * (256 - L) + t * L) >> 8, which stays within 16 bits.
void blendBytesPlain(const uchar* s, const uchar* t, uchar* work, size_t count, int level) {
    const quint16 l = quint16(level), k = quint16(256 - level);
    for (size_t i = 0; i < count; ++i)
        work[i] = uchar((quint16(s[i] * k) + quint16(t[i] * l)) >> 8);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same with 32 bytes a step, and stores that bypass the cache: the frame is far larger than the
// cache, so reading the work image's lines before overwriting them would only add memory traffic.
__attribute__((target("avx2"))) void blendBytesAvx2(const uchar* s, const uchar* t, uchar* work, size_t count,
                                                    int level) {
    size_t i = 0;
    const size_t head = std::min(count, size_t((32 - (reinterpret_cast<quintptr>(work) & 31)) & 31));
    blendBytesPlain(s, t, work, head, level);
    i = head;
    const __m256i l = _mm256_set1_epi16(short(level)), k = _mm256_set1_epi16(short(256 - level));
    const __m256i zero = _mm256_setzero_si256();
    for (; i + 32 <= count; i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + i));
        const __m256i lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), k),
                                                              _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), l)),
                                             8);
        const __m256i hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), k),
                                                              _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), l)),
                                             8);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(work + i), _mm256_packus_epi16(lo, hi));
    }
    _mm_sfence();
    blendBytesPlain(s + i, t + i, work + i, count - i, level);
}
#endif
} // namespace

void blendBytes(const uchar* s, const uchar* t, uchar* work, size_t count, int level) {
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) {
        blendBytesAvx2(s, t, work, count, level);
        return;
    }
#endif
    blendBytesPlain(s, t, work, count, level);
}

} // namespace lumi::transitions
