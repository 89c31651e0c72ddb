#include "transitions/Float.h"

#include "transitions/PixelOps.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace lumi::transitions {

using namespace show;

namespace {
constexpr TTEDirections kStraight =
    directionBit(tedRight) | directionBit(tedLeft) | directionBit(tedDown) | directionBit(tedUp);

QPoint stepOf(TTEEffectDirection travel) {
    switch (travel) {
    case tedRight:
        return QPoint(1, 0);
    case tedDown:
        return QPoint(0, 1);
    case tedUp:
        return QPoint(0, -1);
    default:
        return QPoint(-1, 0);
    }
}
} // namespace

int floatUnits(const QRegion& region, const QRect& frame, TTEEffectDirection travel, int* across) {
    // On the axis of travel, counted so that travel goes towards larger a and the frame is
    // [0, length): each rectangle of the region in the frame's lane touches the frame for the shifts
    // back by n with n in [a0 - length + 1, a1].
    const bool horizontal = isHorizontal(travel);
    const bool backwards = travel == tedLeft || travel == tedUp;
    const int length = horizontal ? frame.width() : frame.height();
    struct Interval {
        qint64 first, last;
    };
    std::vector<Interval> touching;
    qint64 nearestStart = std::numeric_limits<qint64>::max();
    for (const QRect& r : region) {
        const bool inLane = horizontal ? (r.bottom() >= frame.top() && r.top() <= frame.bottom())
                                       : (r.right() >= frame.left() && r.left() <= frame.right());
        if (!inLane || r.isEmpty()) continue;
        qint64 lo = horizontal ? r.left() - frame.left() : r.top() - frame.top();
        qint64 hi = horizontal ? r.right() - frame.left() : r.bottom() - frame.top();
        if (backwards) {
            const qint64 flipped = length - 1 - hi;
            hi = length - 1 - lo;
            lo = flipped;
        }
        touching.push_back({lo - length + 1, hi});
        nearestStart = std::min(nearestStart, lo);
    }
    std::sort(touching.begin(), touching.end(),
              [](const Interval& a, const Interval& b) { return a.first < b.first; });
    qint64 n = 0;
    for (const Interval& i : touching) {
        if (i.first > n) break;
        n = std::max(n, i.last + 1);
    }
    if (across) {
        // From n steps back, the region has left the far side once its nearest edge passes the end.
        const qint64 total = touching.empty() ? 0 : n + length - nearestStart;
        *across = int(std::clamp<qint64>(total, 0, std::numeric_limits<int>::max()));
    }
    return int(std::min<qint64>(n, std::numeric_limits<int>::max()));
}

TFloatTransition::TFloatTransition() {
    setAllowedDirections(kStraight, tedLeft);
}

void TFloatTransition::setStyle(int style) {
    if (style == 0 || style == 1) m_style = style;
}

QPoint TFloatTransition::shiftAt(int position) const {
    return m_travel * (position - m_startSteps);
}

int TFloatTransition::Initialize(TTETransitionData& data) {
    TTimedTransitionEffect::Initialize(data);
    const QRect frame = data.frameRect();
    const TTEEffectDirection travel = effectiveDirection();
    m_travel = stepOf(travel);
    m_moving = region ? *region : QRegion(frame);
    int across = 0;
    m_startSteps = floatUnits(m_moving, frame, travel, &across);
    m_oldFrame = data.frameCanvas->copy();
    m_picture = data.destination->copy();
    if (m_style == 1) {
        // The picture crosses the frame and leaves; the pass ends on the old screen.
        copyWhole(m_oldFrame, *data.destination);
        return across;
    }
    return m_startSteps;
}

void TFloatTransition::Finalize(TTETransitionData& data) {
    m_moving = QRegion();
    m_oldFrame = QImage();
    m_picture = QImage();
    TTimedTransitionEffect::Finalize(data);
}

void TFloatTransition::RenderFrame(TTETransitionData& data, int p, int step, int units, int previous) {
    TTimedTransitionEffect::RenderFrame(data, p, step, units, previous);
    const QRect frame = data.frameRect();
    const QPoint shift = shiftAt(p);
    const QRegion now = m_moving.translated(shift) & frame;
    const QRegion before = m_moving.translated(shiftAt(previous)) & frame;
    // The picture moves with the region; where it does not reach (a region larger than the
    // picture), and where the region was but is no more, the old screen shows.
    const QRegion picture = now & QRect(QPoint(0, 0) + shift, m_picture.size());
    QImage& canvas = data.canvas();
    for (const QRect& r : (before | now) - picture)
        copyRect(m_oldFrame, canvas, r);
    for (const QRect& r : picture)
        copyRect(m_picture, r.translated(-shift), canvas, r.topLeft());
    m_updateRect = (before | now).boundingRect();
    m_unchangedRect = QRect();
}

} // namespace lumi::transitions
