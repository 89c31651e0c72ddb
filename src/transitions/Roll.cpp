#include "transitions/Roll.h"

#include "transitions/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lumi::transitions {

using namespace show;

namespace {
constexpr TTEDirections kStraight =
    directionBit(tedRight) | directionBit(tedLeft) | directionBit(tedDown) | directionBit(tedUp);

// Adds `shade` to each colour channel of `count` pixels, saturating at 0 and 255.
void addShade(QRgb* pixels, int count, int shade) {
    for (int i = 0; i < count; ++i) {
        const QRgb p = pixels[i];
        const int r = std::clamp(qRed(p) + shade, 0, 255);
        const int g = std::clamp(qGreen(p) + shade, 0, 255);
        const int b = std::clamp(qBlue(p) + shade, 0, 255);
        pixels[i] = qRgb(r, g, b);
    }
}

QImage mirroredLeftToRight(const QImage& picture) {
    QImage mirror = newFrameImage(picture.size());
    const int w = picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(mirror.scanLine(y));
        for (int x = 0; x < w; ++x)
            out[x] = in[w - 1 - x];
    }
    return mirror;
}
} // namespace

std::vector<int> rollShadingProfile(int s) {
    std::vector<int> profile(size_t(std::max(s, 0)) + 2, 0);
    if (s <= 0) return profile;
    if (s == 1) {
        profile[1] = 110;
        return profile;
    }
    if (s == 2) {
        profile[1] = -110;
        profile[2] = 110;
        return profile;
    }
    const int c = (s + 1) / 2, b = (s - 1) / 2;
    const bool even = s % 2 == 0;
    const double x = 220.0 / b;
    profile[1] = profile[size_t(s)] = -110;
    profile[size_t(c)] = 110;
    if (even) profile[size_t(c) + 1] = 110;
    for (int i = 1; i <= (s - 1) / 4; ++i) {
        const int f = int(std::nearbyint(110 - i * x));
        profile[size_t(i) + 1] = profile[size_t(s - i)] = -f;
        if (s > 6) {
            profile[size_t(c - i)] = f;
            profile[size_t(c + i + (even ? 1 : 0))] = f;
        }
    }
    return profile;
}

TRollTransition::TRollTransition() {
    setAllowedDirections(kStraight, tedDown);
}

void TRollTransition::setSize(int size) {
    if (size >= 1) m_size = size;
}

int TRollTransition::Initialize(TTETransitionData& data) {
    TTimedTransitionEffect::Initialize(data);
    m_direction = effectiveDirection();
    m_unroll = Unroll != effectiveReversed();
    m_horizontal = isHorizontal(m_direction);
    m_fromFarEdge = m_direction == tedLeft || m_direction == tedUp;
    m_width = data.width;
    m_height = data.height;
    m_units = (m_horizontal ? m_width : m_height) + 1;
    m_rolled = m_unroll ? data.destination : data.source;
    // Beyond the band the old picture stays: the work image starts as the old picture.
    copyWhole(*data.source, *data.work);
    m_profile.clear();
    m_profileWidth = 0;
    if (Use3D && m_unroll) {
        m_profile = rollShadingProfile(m_size);
        m_profileWidth = m_size;
    }
    if (m_horizontal) m_mirror = mirroredLeftToRight(*m_rolled);
    return m_units;
}

void TRollTransition::Finalize(TTETransitionData& data) {
    m_mirror = QImage();
    m_profile.clear();
    m_rolled = nullptr;
    TTimedTransitionEffect::Finalize(data);
}

int TRollTransition::bandWidthAt(int p) const {
    if (m_unroll) return m_units - p < m_size ? std::max(m_units - p - 1, 0) : m_size;
    return std::clamp(p, 0, m_size);
}

TRollTransition::Span TRollTransition::bandAt(int p) const {
    const int s = bandWidthAt(p);
    // Unrolling, the band lies behind its leading edge at p; rolling up, ahead of its trailing edge.
    return m_unroll ? Span{p - s, p} : Span{p, p + s};
}

QRect TRollTransition::onFrame(const Span& span) const {
    const int length = m_horizontal ? m_width : m_height;
    const int last0 = std::max(span.first, span.last); // a span that runs backwards is empty
    const int first = m_fromFarEdge ? length - last0 : span.first;
    const int last = m_fromFarEdge ? length - span.first : last0;
    return m_horizontal ? QRect(first, 0, last - first, m_height) : QRect(0, first, m_width, last - first);
}

void TRollTransition::drawBand(QImage& work, const QRect& band, int p) {
    // Line a of the band (on the axis of travel) shows line fold - a of the rolled picture: the lines
    // just beyond the roll's far edge, folded back over it.
    const int length = m_horizontal ? m_width : m_height;
    const int e = m_fromFarEdge ? length - p : p;
    const int fold = m_fromFarEdge ? (m_unroll ? 2 * e : 2 * e - 1) : (m_unroll ? 2 * p - 1 : 2 * p);
    const QRect frame(0, 0, m_width, m_height);
    const QRect shown = band & frame;
    if (shown.isEmpty()) return;
    if (m_horizontal) {
        // Keep the columns whose folded source lies inside the picture.
        const int first = std::max(shown.left(), fold - (m_width - 1)), last = std::min(shown.right(), fold);
        if (first > last) return;
        // Column fold - x of the picture is column W - 1 - fold + x of its mirror image.
        const int mirrorFirst = m_width - 1 - fold + first;
        const size_t bytes = size_t(last - first + 1) * 4;
        for (int y = shown.top(); y <= shown.bottom(); ++y)
            std::memcpy(work.scanLine(y) + size_t(first) * 4,
                        m_mirror.constScanLine(y) + size_t(mirrorFirst) * 4, bytes);
    } else {
        const size_t bytes = size_t(m_width) * 4;
        for (int y = shown.top(); y <= shown.bottom(); ++y) {
            const int source = fold - y;
            if (source >= 0 && source < m_height)
                std::memcpy(work.scanLine(y), m_rolled->constScanLine(source), bytes);
        }
    }
}

void TRollTransition::shadeBand(QImage& work, const QRect& band) {
    const QRect shown = band & QRect(0, 0, m_width, m_height);
    if (shown.isEmpty()) return;
    // Entry j shades the band's j-th line from its left column, or from its bottom row.
    if (m_horizontal) {
        for (int y = shown.top(); y <= shown.bottom(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(work.scanLine(y));
            for (int x = shown.left(); x <= shown.right(); ++x)
                addShade(row + x, 1, m_profile[size_t(x - band.left() + 1)]);
        }
    } else {
        for (int y = shown.top(); y <= shown.bottom(); ++y)
            addShade(reinterpret_cast<QRgb*>(work.scanLine(y)), m_width,
                     m_profile[size_t(band.bottom() - y + 1)]);
    }
}

void TRollTransition::RenderFrame(TTETransitionData& data, int p, int step, int units, int previous) {
    TTimedTransitionEffect::RenderFrame(data, p, step, units, previous);
    QImage& work = *data.work;
    const Span band = bandAt(p), before = bandAt(previous);
    // The strip laid flat in this frame shows the new picture in place.
    const Span flat = m_unroll ? Span{before.first, band.first} : Span{previous, p};
    const QRect bandRect = onFrame(band), flatRect = onFrame(flat);
    const QRect frame = data.frameRect();
    copyRect(*data.destination, work, flatRect & frame);
    drawBand(work, bandRect, p);
    const int s = band.last - band.first;
    if (Use3D && s > 0) {
        if (s != m_profileWidth) {
            m_profile = rollShadingProfile(s);
            m_profileWidth = s;
        }
        shadeBand(work, bandRect);
    }
    m_updateRect = QRect();
    for (const QRect& r : {bandRect & frame, flatRect & frame})
        if (!r.isEmpty()) m_updateRect |= r;
    m_unchangedRect = QRect();
}

} // namespace lumi::transitions
