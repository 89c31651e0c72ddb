#include "transitions/MaskedTransition.h"

#include "transitions/PixelOps.h"
#include "transitions/Random.h"

#include <algorithm>
#include <cstring>

namespace lumi::transitions {

namespace {
// Grey step per unit by smoothing level.
constexpr int kRampStep[] = {144, 31, 16, 8, 4, 3, 2};

// Grey mask values besides the ramp (1..253, since the ramp's top is at most 253): 255 the old picture,
// 0 the new picture not yet written, 254 the new picture already written (skipped from then on).
constexpr uchar kOld = 255;
constexpr uchar kDone = 254;

// Ramp values drop by `drop` (to 0 at least, or straight to 0 at the end); old and done pixels stay.
__attribute__((target_clones("avx2", "default"))) void ageRow(uchar* row, int count, int drop, bool toZero) {
    for (int x = 0; x < count; ++x) {
        const int v = row[x];
        const int aged = toZero ? 0 : std::max(v - drop, 0);
        row[x] = uchar(v >= kDone ? v : aged);
    }
}

// A shape's grey goes where it is darker than what is there, except over finished pixels.
__attribute__((target_clones("avx2", "default"))) void fillRow(uchar* row, int count, uchar grey) {
    for (int x = 0; x < count; ++x) {
        const uchar v = row[x];
        row[x] = v == kDone ? kDone : std::min(v, grey);
    }
}

// Blends one row by the ramp and marks pixels that reached the new picture as done. Chunks of pixels
// that are all old or done are skipped: the work image already holds them.
__attribute__((target_clones("avx2", "default"))) void blendRampRow(const QRgb* oldRow, const QRgb* newRow,
                                                                     QRgb* out, uchar* grey, int count) {
    constexpr int kChunk = 16;
    for (int i = 0; i < count; i += kChunk) {
        const int n = std::min(kChunk, count - i);
        int busy = 0;
        for (int j = 0; j < n; ++j)
            busy |= grey[i + j] < kDone;
        if (!busy)
            continue;
        for (int j = 0; j < n; ++j) {
            const quint32 g = grey[i + j];
            const quint32 w = (g == 0 || g == kDone) ? 0 : g + 1;
            out[i + j] = blendPixel(oldRow[i + j], newRow[i + j], w);
        }
        for (int j = 0; j < n; ++j)
            if (grey[i + j] == 0)
                grey[i + j] = kDone;
    }
}
// The rectangles a soft edge ages and blends over, without overlaps (ageing twice would age too
// far): per band of rows, the pieces in it gathered into runs. Pixels taken in between pieces are old
// or finished and pass through both ageing and blending unchanged.
std::vector<QRect> disjointRects(const std::vector<QRect>& pieces) {
    constexpr int kBandRows = 16, kGap = 64;
    QRect bounds;
    for (const QRect& r : pieces)
        bounds |= r;
    if (bounds.isEmpty())
        return {};
    const int firstBand = bounds.top() / kBandRows, bands = bounds.bottom() / kBandRows - firstBand + 1;
    std::vector<std::vector<QRect>> inBand(static_cast<size_t>(bands));
    for (const QRect& r : pieces)
        for (int b = r.top() / kBandRows; b <= r.bottom() / kBandRows && !r.isEmpty(); ++b)
            inBand[size_t(b - firstBand)].push_back(r & QRect(bounds.left(), b * kBandRows, bounds.width(), kBandRows));
    std::vector<QRect> out;
    for (std::vector<QRect>& band : inBand) {
        std::sort(band.begin(), band.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
        QRect run;
        for (const QRect& r : band) {
            if (!run.isEmpty() && r.left() > run.right() + kGap) {
                out.push_back(run);
                run = QRect();
            }
            run |= r;
        }
        if (!run.isEmpty())
            out.push_back(run);
    }
    return out;
}
} // namespace

void TMaskedTransition::setStyle(int style) {
    if (style == m_style || style < 0 || style > styleCount())
        return;
    m_style = style;
    m_subStyle = style > 0 ? 1 : 0;
}

void TMaskedTransition::setSubStyle(int subStyle) {
    if (subStyle == m_subStyle || subStyle < 0 || subStyle > SubStyleCount(m_style))
        return;
    m_subStyle = subStyle;
}

void TMaskedTransition::setSmoothingLevel(int level) {
    if (level >= 0 && level <= 6)
        m_smoothingLevel = level;
}

int TMaskedTransition::ReverseSubStyle(int, int subStyle) const { return subStyle; }

int TMaskedTransition::effectiveStyleNumber() const { return m_style ? m_style : m_randomStyle; }

int TMaskedTransition::effectiveSubStyle() const {
    const int subStyle = m_subStyle ? m_subStyle : m_randomSubStyle;
    return effectiveReversed() ? ReverseSubStyle(effectiveStyleNumber(), subStyle) : subStyle;
}

int TMaskedTransition::AdjustWidth(int width) const {
    const int multiple = UsesSmoothing() ? 8 : 32;
    return (width + multiple - 1) / multiple * multiple;
}

void TMaskedTransition::pickRandomStyles() {
    if (m_style == 0 && m_randomStyle == 0)
        m_randomStyle = randomBetween(1, styleCount());
    if (m_subStyle == 0 && m_randomSubStyle == 0)
        m_randomSubStyle = randomBetween(1, std::max(1, SubStyleCount(effectiveStyleNumber())));
}

int TMaskedTransition::Initialize(TTETransitionData& data) {
    TTimedTransitionEffect::Initialize(data);
    pickRandomStyles();
    m_width = data.width;
    m_height = data.height;
    m_shapeUnits = CalcUnits(data);
    m_units = m_shapeUnits;
    if (!UsesSmoothing()) {
        m_maskStride = AdjustWidth(m_width) / 8;
        m_mask.assign(size_t(m_maskStride) * size_t(m_height), 0xFF);
        if (CopiesOnlyNewPixels())
            m_accumulated.assign(m_mask.size(), 0xFF);
    } else {
        m_rampStep = kRampStep[m_smoothingLevel];
        m_rampSteps = 255 / m_rampStep;
        m_rampTop = 254 - (255 - ((m_rampSteps - 1) * m_rampStep + 1)) / 2;
        m_rampBottom = m_rampTop - (m_rampSteps - 1) * m_rampStep;
        m_units += m_rampSteps - 1;
        m_greyStride = AdjustWidth(m_width);
        m_grey.assign(size_t(m_greyStride) * size_t(m_height), kOld);
        m_ramp.clear();
    }
    if (data.work && data.work != data.source && data.source)
        copyWhole(*data.source, *data.work);
    return m_units;
}

void TMaskedTransition::Finalize(TTETransitionData& data) {
    m_mask = {};
    m_accumulated = {};
    m_grey = {};
    m_ramp.clear();
    // Both passes of a two-pass run show the same random shape.
    if (!(passCount() == 2 && !secondPass())) {
        m_randomStyle = 0;
        m_randomSubStyle = 0;
    }
    TTimedTransitionEffect::Finalize(data);
}

void TMaskedTransition::RenderFrame(TTETransitionData& data, int position, int step, int units, int previous) {
    TTimedTransitionEffect::RenderFrame(data, position, step, units, previous);
    if (UsesSmoothing())
        renderSoft(data, position, previous);
    else
        renderHard(data, position, step, previous);
}

void TMaskedTransition::setMaskBits(const Span& s, bool white) {
    uchar* row = m_mask.data() + size_t(s.y) * size_t(m_maskStride);
    const auto setBit = [&](int x) {
        const uchar bit = uchar(0x80u >> (x & 7));
        row[x >> 3] = white ? uchar(row[x >> 3] | bit) : uchar(row[x >> 3] & ~bit);
    };
    int x = s.x0;
    for (; x < s.x1 && (x & 7); ++x)
        setBit(x);
    const int fullEnd = s.x1 & ~7;
    if (fullEnd > x) {
        std::memset(row + (x >> 3), white ? 0xFF : 0, size_t((fullEnd - x) >> 3));
        x = fullEnd;
    }
    for (; x < s.x1; ++x)
        setBit(x);
}

void TMaskedTransition::renderHard(TTETransitionData& data, int position, int step, int previous) {
    const QRect frame = data.frameRect();
    m_updateRect = frame;
    m_unchangedRect = QRect();
    m_shape.reset(m_width, m_height);
    m_dirtyRects->clear(); // this frame's rectangles only, whoever presents them
    DrawMask(m_shape, position, data, previous, step);
    m_updateRect &= frame;
    m_unchangedRect &= m_updateRect;
    for (const Span& s : m_shape.spans())
        setMaskBits(s, false);
    if (InvertsMask())
        for (uchar& b : m_mask)
            b = uchar(~b);
    if (m_dirtyRects && m_dirtyRects->count() > 1) {
        for (const QRect& r : m_dirtyRects->rects())
            copyNewPixels(data, r);
    } else {
        for (const QRect& band : bandsAround(m_updateRect, m_unchangedRect))
            copyNewPixels(data, band);
    }
    if (ClearsMaskAfterFrame()) {
        const QRect r = m_updateRect;
        for (int y = r.top(); y <= r.bottom(); ++y)
            setMaskBits(Span{y, r.left(), r.right() + 1}, true);
    }
}

void TMaskedTransition::copyNewPixels(TTETransitionData& data, const QRect& rect) {
    // Columns widen to whole mask bytes; a byte met twice in one frame is harmless, since the first
    // visit already copied its new pixels and folded them into the accumulated mask.
    const QRect r = rect & data.frameRect();
    if (r.isEmpty())
        return;
    const int b0 = r.left() >> 3, b1 = (r.right() >> 3) + 1;
    const bool onlyNew = CopiesOnlyNewPixels();
    QImage& work = *data.work;
    const QImage& destination = *data.destination;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const uchar* mask = m_mask.data() + size_t(y) * size_t(m_maskStride);
        uchar* acc = onlyNew ? m_accumulated.data() + size_t(y) * size_t(m_maskStride) : nullptr;
        const QRgb* from = reinterpret_cast<const QRgb*>(destination.constScanLine(y));
        QRgb* to = reinterpret_cast<QRgb*>(work.scanLine(y));
        for (int bx = b0; bx < b1; ++bx) {
            uchar f = mask[bx];
            if (onlyNew) {
                const uchar a = acc[bx];
                acc[bx] = uchar(f & a);
                f = uchar(f | ~a);
            }
            if (f == 0xFF)
                continue;
            const int px = bx * 8;
            const int end = std::min(8, m_width - px);
            for (int bit = 0; bit < end; ++bit)
                if (!(f & (0x80u >> bit)))
                    to[px + bit] = from[px + bit];
        }
    }
}

void TMaskedTransition::fillGrey(quint8 grey, const std::vector<QRect>& bands, bool complement) {
    const std::vector<Span>& spans = m_shape.spans();
    const auto fill = [&](int y, int x0, int x1) {
        fillRow(m_grey.data() + size_t(y) * size_t(m_greyStride) + x0, x1 - x0, grey);
    };
    if (!complement) {
        for (const QRect& band : bands)
            for (const Span& s : spans) {
                if (s.y < band.top() || s.y > band.bottom())
                    continue;
                const int x0 = std::max(s.x0, band.left()), x1 = std::min(s.x1, band.right() + 1);
                if (x1 > x0)
                    fill(s.y, x0, x1);
            }
        return;
    }
    // The outside of the shape: index the spans by row, then fill each band row between them.
    std::vector<Span> sorted = spans;
    std::sort(sorted.begin(), sorted.end(), [](const Span& a, const Span& b) {
        return a.y != b.y ? a.y < b.y : a.x0 < b.x0;
    });
    m_rowStart.assign(size_t(m_height) + 1, 0);
    for (const Span& s : sorted)
        ++m_rowStart[size_t(s.y) + 1];
    for (int y = 0; y < m_height; ++y)
        m_rowStart[size_t(y) + 1] += m_rowStart[size_t(y)];
    for (const QRect& band : bands)
        for (int y = band.top(); y <= band.bottom(); ++y) {
            int x = band.left();
            const int end = band.right() + 1;
            for (int i = m_rowStart[size_t(y)]; i < m_rowStart[size_t(y) + 1] && x < end; ++i) {
                const Span& s = sorted[size_t(i)];
                if (s.x0 > x)
                    fill(y, x, std::min(s.x0, end));
                x = std::max(x, s.x1);
            }
            if (x < end)
                fill(y, x, end);
        }
}

void TMaskedTransition::renderSoft(TTETransitionData& data, int position, int previous) {
    const QRect frame = data.frameRect();
    const int b = m_rampStep, c = m_rampSteps;
    const bool atEnd = position >= m_units;

    std::vector<QRect> pieces;
    for (const RampArea& area : m_ramp)
        pieces.insert(pieces.end(), area.rects.begin(), area.rects.end());
    // Age what earlier frames drew by the units this frame advances.
    const int drop = std::min(255, (position - previous) * b);
    for (const QRect& r : disjointRects(pieces))
        for (int y = r.top(); y <= r.bottom(); ++y)
            ageRow(m_grey.data() + size_t(y) * size_t(m_greyStride) + r.left(), r.width(), drop, atEnd);

    // The shapes of the units passed in this frame, each pixel keeping the grey of the first shape
    // that covered it: older units are darker, so a minimum nests them.
    std::vector<QRect> fresh;
    const int lastShape = std::min(position, m_shapeUnits);
    for (int unit = previous + 1; unit <= lastShape; ++unit) {
        const int age = position - unit;
        const quint8 grey = quint8(atEnd || age >= c ? 0 : m_rampTop - age * b);
        m_updateRect = frame;
        m_unchangedRect = QRect();
        m_shape.reset(m_width, m_height);
        m_dirtyRects->clear();
        DrawMask(m_shape, unit, data, unit - 1, 1);
        if (m_dirtyRects->count() > 0 && !InvertsMask()) {
            // The listed rectangles hold the whole shape: its spans go in as they are.
            for (const Span& s : m_shape.spans())
                fillRow(m_grey.data() + size_t(s.y) * size_t(m_greyStride) + s.x0, s.x1 - s.x0, grey);
            fresh.insert(fresh.end(), m_dirtyRects->rects().begin(), m_dirtyRects->rects().end());
            continue;
        }
        const QRect update = m_updateRect & frame;
        const std::vector<QRect> bands = bandsAround(update, m_unchangedRect & update);
        fillGrey(grey, bands, InvertsMask());
        fresh.insert(fresh.end(), bands.begin(), bands.end());
    }
    if (!fresh.empty())
        m_ramp.push_back({lastShape, disjointRects(fresh)});

    pieces.insert(pieces.end(), fresh.begin(), fresh.end());
    const std::vector<QRect> changedRects = disjointRects(pieces);
    const QImage& oldImage = *data.source;
    const QImage& newImage = *data.destination;
    QImage& work = *data.work;
    for (const QRect& r : changedRects)
        for (int y = r.top(); y <= r.bottom(); ++y)
            blendRampRow(reinterpret_cast<const QRgb*>(oldImage.constScanLine(y)) + r.left(),
                         reinterpret_cast<const QRgb*>(newImage.constScanLine(y)) + r.left(),
                         reinterpret_cast<QRgb*>(work.scanLine(y)) + r.left(),
                         m_grey.data() + size_t(y) * size_t(m_greyStride) + r.left(), r.width());
    // Areas whose every pixel has reached the new picture are done.
    while (!m_ramp.empty() && (atEnd || position - m_ramp.front().newestUnit >= c))
        m_ramp.pop_front();

    m_dirtyRects->clear();
    m_updateRect = QRect();
    for (const QRect& r : changedRects) {
        m_dirtyRects->add(r);
        m_updateRect |= r;
    }
    m_unchangedRect = QRect();
    if (m_updateRect.isEmpty()) // nothing moved: present an empty change rather than the whole frame
        m_updateRect = QRect(0, 0, 1, 1);
}

} // namespace lumi::transitions
