#include "transitions/Wipe.h"

#include "transitions/PixelOps.h"
#include "transitions/Random.h"

#include <algorithm>
#include <cmath>

namespace lumi::transitions {

using namespace show;

namespace {
int roundEven(double v) {
    return int(std::nearbyint(v));
}

bool isStraight(TTEEffectDirection d) {
    return (kStraightDirections & directionBit(d)) != 0;
}

// Band pixels: the new picture where the pattern selects it, the old one elsewhere.
__attribute__((target_clones("avx2", "default"))) void selectRow(const QRgb* oldRow, const QRgb* newRow,
                                                                 const uchar* select, QRgb* out, int count) {
    for (int x = 0; x < count; ++x)
        out[x] = select[x] ? newRow[x] : oldRow[x];
}
} // namespace

TWipeTransition::TWipeTransition() {
    setAllowedDirections(TTEDirections(0x7FF & ~directionBit(tedNone)), tedRight);
}

int TWipeTransition::bandInEffect() const {
    return isStraight(effectiveDirection()) ? std::clamp(BandWidth, 0, kMaxBand) : 0;
}

int TWipeTransition::Initialize(TTETransitionData& data) {
    TTimedTransitionEffect::Initialize(data);
    m_width = data.width;
    m_height = data.height;
    m_runDirection = effectiveDirection();
    // The band mixes the old picture into the frames: without the old picture there is none.
    m_band = data.source && data.work ? bandInEffect() : 0;
    const int w = m_width, h = m_height;
    switch (m_runDirection) {
    case tedRight:
    case tedLeft:
        m_units = m_band + w;
        break;
    case tedDown:
    case tedUp:
        m_units = m_band + h;
        break;
    case tedDownRight:
        m_units = w + h;
        break;
    case tedIn:
    case tedOut:
        m_units = std::max(w, h) / 2;
        break;
    default:
        m_units = std::max(w, h);
        break;
    }
    if (m_band > 0) {
        const int length = isHorizontal(m_runDirection) ? h : w;
        if (!m_noise || !m_noise->matches(m_band, length, m_runDirection))
            m_noise.emplace(m_band, length, m_runDirection);
        copyWhole(*data.source, data.canvas());
    }
    return m_units;
}

void TWipeTransition::RenderFrame(TTETransitionData& data, int position, int step, int units, int previous) {
    TTimedTransitionEffect::RenderFrame(data, position, step, units, previous);
    if (isStraight(m_runDirection)) {
        renderStraight(data, position, previous);
        return;
    }
    m_dirtyRects->clear(); // this frame's strips only, whoever presents them
    const QRect before = areaAt(previous), after = areaAt(position);
    // tedIn shrinks what is left of the old picture; the others grow the new one.
    const std::vector<QRect> strips =
        m_runDirection == tedIn ? bandsAround(before, after) : bandsAround(after, before);
    QRect changed;
    for (const QRect& strip : strips) {
        copyRect(*data.destination, data.canvas(), strip);
        m_dirtyRects->add(strip);
        changed |= strip;
    }
    // An empty update would present the whole frame.
    m_updateRect = changed.isEmpty() ? QRect(0, 0, 1, 1) : changed;
}

QRect TWipeTransition::areaAt(int position) const {
    const int w = m_width, h = m_height;
    const int v = roundEven(double(w) * position / m_units), u = roundEven(double(h) * position / m_units);
    switch (m_runDirection) {
    case tedDownRight:
        return QRect(0, 0, v, u);
    case tedDownLeft:
        return QRect(w - v, 0, v, u);
    case tedUpRight:
        return QRect(0, h - u, v, u);
    case tedUpLeft:
        return QRect(w - v, h - u, v, u);
    case tedIn: {
        const int e = v / 2, f = u / 2;
        return QRect(e, f, w - 2 * e, h - 2 * f);
    }
    default: { // tedOut: from the centre point
        if (position == 0) return QRect(w / 2, h / 2, 0, 0);
        const int e = (w - v) / 2, f = (h - u) / 2;
        return QRect(e, f, w - 2 * e, h - 2 * f);
    }
    }
}

void TWipeTransition::renderStraight(TTETransitionData& data, int position, int previous) {
    const bool horizontal = isHorizontal(m_runDirection);
    const bool forward = m_runDirection == tedRight || m_runDirection == tedDown;
    const int length = horizontal ? m_width : m_height;
    const int band = m_band;
    // The wiped part's leading edge along the axis; it starts `band` pixels off the start side.
    const auto edgeAt = [&](int p) { return forward ? p - band : length + band - p; };
    const int from = edgeAt(previous), to = edgeAt(position);
    // [a, b) along the axis, across the whole frame.
    const auto across = [&](int a, int b) {
        return horizontal ? QRect(a, 0, b - a, m_height) : QRect(0, a, m_width, b - a);
    };
    // With a band the strip reaches one pixel further, to meet the band.
    const int reach = band > 0 ? 1 : 0;
    const QRect strip = (forward ? across(from, to + reach) : across(to - reach, from)) & data.frameRect();
    QRect bandRect;
    if (band > 0) {
        const QRect whole = forward ? across(to + 1, to + 1 + band) : across(to - 1 - band, to - 1);
        bandRect = whole & data.frameRect();
        m_maskOffset = randomBetween(0, WipeNoise::kSlack - 1);
        if (!bandRect.isEmpty()) renderBand(data, whole);
    }
    copyRect(*data.destination, data.canvas(), strip);
    const QRect changed = strip | bandRect;
    m_updateRect = changed.isEmpty() ? QRect(0, 0, 1, 1) : changed;
}

void TWipeTransition::renderBand(TTETransitionData& data, const QRect& bandRect) {
    const QRect r = bandRect & data.frameRect();
    const bool horizontal = isHorizontal(m_runDirection);
    const WipeNoise& noise = *m_noise;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        // The pattern's line runs across x for the horizontal directions and along x for the vertical ones.
        const uchar* select = horizontal ? noise.row(y + m_maskOffset) + (r.left() - bandRect.left())
                                         : noise.row(y - bandRect.top()) + m_maskOffset + r.left();
        selectRow(reinterpret_cast<const QRgb*>(data.source->constScanLine(y)) + r.left(),
                  reinterpret_cast<const QRgb*>(data.destination->constScanLine(y)) + r.left(), select,
                  reinterpret_cast<QRgb*>(data.canvas().scanLine(y)) + r.left(), r.width());
    }
}

} // namespace lumi::transitions
