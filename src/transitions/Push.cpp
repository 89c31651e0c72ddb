/*
 * Renders the push transition, where the old and new pictures move together and the new one trails
 * a frame's length behind. NeedsSourceSnapshot must run before RenderFrame, because the flag it
 * stores chooses between redrawing both pictures every frame and scrolling the canvas in place.
 */
#include "transitions/Push.h"

#include "transitions/PixelOps.h"
#include "transitions/ScaledCopy.h"

#include <algorithm>

namespace lumi::transitions {

using namespace show;

namespace {
// One pixel in the direction of travel.
QPoint travel(TTEEffectDirection d) {
    switch (d) {
    case tedRight:
        return {1, 0};
    case tedLeft:
        return {-1, 0};
    case tedUp:
        return {0, -1};
    default:
        return {0, 1};
    }
}
} // namespace

bool TPushTransition::NeedsSourceSnapshot() const {
    m_covered = rectangleCovered();
    return m_covered;
}

int TPushTransition::Initialize(TTETransitionData& data) {
    TTimedTransitionEffect::Initialize(data);
    // Each unit is one pixel of travel along the chosen axis.
    return isHorizontal(effectiveDirection()) ? data.width : data.height;
}

void TPushTransition::RenderFrame(TTETransitionData& data, int position, int step, int units, int previous) {
    TTimedTransitionEffect::RenderFrame(data, position, step, units, previous);
    const QPoint unit = travel(effectiveDirection());
    const int extent = unit.x() ? data.width : data.height;
    const int p = std::clamp(position, 0, extent);
    const QRect frame = data.frameRect();
    QImage& canvas = data.canvas();
    // The new picture stands one frame's length behind the old one, both shifted by p.
    const QPoint newAt = unit * (p - extent);
    if (m_covered && data.source) {
        copyRect(*data.source, frame, canvas, unit * p);
        copyRect(*data.destination, frame, canvas, newAt);
    } else {
        // Only the travel since the previous frame is scrolled, and never backwards. This relies
        // on the canvas still showing that frame.
        const int d = std::clamp(p - previous, 0, extent);
        scrollWithin(canvas, canvas.rect(), unit * d);
        // The strip the scroll exposed, at the trailing edge.
        const QRect exposed = frame & frame.translated(unit * (d - extent));
        // The strip is filled after the scroll so that the scroll cannot move it. Example,
        // travelling right in a 100-wide frame at the origin from 20 to 30: d is 10, exposed is
        // columns 0–9 and newAt is (-70, 0), so destination columns 70–79 land there.
        copyRect(*data.destination, exposed.translated(-newAt), canvas, exposed.topLeft());
    }
    m_updateRect = frame;
    m_unchangedRect = QRect();
}

} // namespace lumi::transitions
