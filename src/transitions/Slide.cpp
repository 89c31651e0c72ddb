/*
 * Moves the new picture in over the old, or the old out to uncover the new, from an edge, a corner
 * or the centre, or stretches the new or squeezes the old instead of moving it. Initialize fixes
 * the direction, the roles that reversal swaps and the unit count. Each frame lays out the current
 * and previous positions and draws only what changed, scrolling pixels already on screen unless
 * covered. Every helper grows m_changed, which RenderFrame resets and then clips into the update
 * rectangle.
 */
#include "transitions/Slide.h"

#include "transitions/PixelOps.h"
#include "transitions/ScaledCopy.h"

#include <algorithm>
#include <cmath>

namespace lumi::transitions {

using namespace show;

namespace {
// A mask with bits 1 to tedOut set and bit 0, for no direction, clear.
constexpr TTEDirections kAllButNone = TTEDirections(((1u << (tedOut + 1)) - 1) & ~1u);

bool movesAlongX(TTEEffectDirection d) {
    return d != tedDown && d != tedUp;
}
bool movesAlongY(TTEEffectDirection d) {
    return d != tedRight && d != tedLeft;
}
// The starting edge or corner is on the right, or at the bottom.
bool startsRight(TTEEffectDirection d) {
    return d == tedLeft || d == tedDownLeft || d == tedUpLeft;
}
bool startsBottom(TTEEffectDirection d) {
    return d == tedUp || d == tedUpRight || d == tedUpLeft;
}
// Holds only while the four diagonal values are numbered one after another from tedDownRight to
// tedUpLeft.
bool isDiagonal(TTEEffectDirection d) {
    return d >= tedDownRight && d <= tedUpLeft;
}

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
int roundEven(double v) {
    return int(std::nearbyint(v));
}

QRect spanRect(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

// Grows `bounds` by `r`; empty rectangles add nothing (a width-0 strip would still stretch the bounds).
void extend(QRect& bounds, const QRect& r) {
    if (!r.isEmpty()) bounds |= r;
}
} // namespace

TSlideTransition::TSlideTransition() {
    setAllowedDirections(kAllButNone, tedDown);
}

int TSlideTransition::Initialize(TTETransitionData& data) {
    TTimedTransitionEffect::Initialize(data);
    m_direction = effectiveDirection();
    // Reversed plays the slide backwards in time: old and new swap roles, and the stretched picture
    // stays the stretched one.
    const bool reversed = effectiveReversed();
    // SlideOut and reversed combine as exclusive or: reversing a slide-in makes it slide out.
    m_out = SlideOut != reversed;
    m_stretchNew = reversed ? ElasticSrc : ElasticDst;
    m_squeezeOld = reversed ? ElasticDst : ElasticSrc;
    m_covered = covered || rectangleCovered();
    m_width = data.width;
    m_height = data.height;
    const int larger = std::max(m_width, m_height);
    // An 800 by 600 frame takes 800 units going right, 600 going down, 400 in or out and 800 on a
    // diagonal.
    switch (m_direction) {
    case tedRight:
    case tedLeft:
        m_units = m_width;
        break;
    case tedDown:
    case tedUp:
        m_units = m_height;
        break;
    case tedIn:
    case tedOut:
        m_units = larger / 2;
        break;
    default:
        m_units = larger;
        break;
    }
    return m_units;
}

TSlideTransition::Layout TSlideTransition::layoutAt(int p) const {
    const int w = m_width, h = m_height;
    const bool mx = movesAlongX(m_direction), my = movesAlongY(m_direction);
    const bool fx = startsRight(m_direction), fy = startsBottom(m_direction);
    const bool diagonal = mx && my;
    // The corner point, from the starting edge or corner.
    const int xp = !mx ? w : diagonal ? roundEven(double(p) * w / m_units) : p;
    const int yp = !my ? h : diagonal ? roundEven(double(p) * h / m_units) : p;
    Layout l;
    // Going down at p 200 on 800 by 600: the new area is rows 0 to 200 and the old 200 to 600; the
    // new picture sits at y -400 so its bottom rows show, the old at y 200.
    l.newArea = spanRect(fx ? w - xp : 0, fy ? h - yp : 0, fx ? w : xp, fy ? h : yp);
    const int oldLeft = !mx ? 0 : fx ? 0 : xp, oldRight = !mx ? w : fx ? w - xp : w;
    const int oldTop = !my ? 0 : fy ? 0 : yp, oldBottom = !my ? h : fy ? h - yp : h;
    l.oldArea = spanRect(oldLeft, oldTop, oldRight, oldBottom);
    l.newOffset = QPoint(!mx ? 0 : fx ? w - xp : xp - w, !my ? 0 : fy ? h - yp : yp - h);
    l.oldOffset = QPoint(!mx ? 0 : fx ? -xp : xp, !my ? 0 : fy ? -yp : yp);
    return l;
}

QRect TSlideTransition::centreAt(int p) const {
    // With zero units the position counts as the end.
    const int sx = m_units > 0 ? roundEven(double(p) * m_width / m_units) : m_width;
    const int sy = m_units > 0 ? roundEven(double(p) * m_height / m_units) : m_height;
    // At 100 of 400 units on an 800-wide frame, sx is 200: out gives columns 300 to 500, growing
    // from the centre; in gives 100 to 700, shrinking towards it.
    const int left = m_direction == tedOut ? (m_width - sx) / 2 : sx / 2;
    const int top = m_direction == tedOut ? (m_height - sy) / 2 : sy / 2;
    return spanRect(left, top, m_width - left, m_height - top);
}

void TSlideTransition::drawMoving(QImage& canvas, const QImage& picture, const QRect& area,
                                  const QPoint& offset, const QRect& areaBefore, const QPoint& offsetBefore) {
    const QRect frame(0, 0, m_width, m_height);
    const QRect shown = area & frame;
    if (shown.isEmpty()) return;
    extend(m_changed, shown);
    // Covered, the whole shown area is redrawn from the picture instead of scrolling what is on
    // screen.
    if (m_covered) {
        drawPlaced(picture, offset, canvas, shown);
        return;
    }
    // What the screen already shows of the picture moves with it; only the lines the move brings
    // into view are drawn from the picture.
    const QPoint delta = offset - offsetBefore;
    // Kept is the part of the previous frame's area that, moved by delta, still lands inside the
    // area now.
    const QRect kept = shown & (areaBefore & frame).translated(delta);
    scrollWithin(canvas, kept, delta);
    for (const QRect& band : bandsAround(shown, kept))
        drawPlaced(picture, offset, canvas, band);
}

void TSlideTransition::drawInPlace(QImage& canvas, const QImage& picture, const QRect& now,
                                   const QRect& before) {
    // The new picture in place is drawn only where this frame uncovers it: `before` less `now`.
    const QRect frame(0, 0, m_width, m_height);
    // Only the previous area clipped to the frame counts, so no band outside the canvas is drawn.
    for (const QRect& band : bandsAround(before & frame, now)) {
        drawPlaced(picture, QPoint(0, 0), canvas, band);
        extend(m_changed, band);
    }
}

void TSlideTransition::drawStraight(TTETransitionData& data, const Layout& now, const Layout& before) {
    QImage& canvas = data.canvas();
    const QImage& t = *data.destination;
    const QImage& s = *data.source;
    // Moving pictures first: they scroll what the previous frame left on screen.
    if (!m_stretchNew && !m_out)
        drawMoving(canvas, t, now.newArea, now.newOffset, before.newArea, before.newOffset);
    if (!m_squeezeOld && m_out)
        drawMoving(canvas, s, now.oldArea, now.oldOffset, before.oldArea, before.oldOffset);
    // A stretched or squeezed picture changes scale each frame, so its whole area is rescaled
    // rather than scrolled.
    if (m_stretchNew) {
        scaleInto(t, canvas, now.newArea);
        extend(m_changed, now.newArea);
    } else if (m_out) {
        // Sliding out, the old picture's departure uncovers the new one in place.
        drawInPlace(canvas, t, now.oldArea, before.oldArea);
    }
    if (m_squeezeOld) {
        scaleInto(s, canvas, now.oldArea);
        extend(m_changed, now.oldArea);
    }
}

void TSlideTransition::drawDiagonal(TTETransitionData& data, const Layout& now, const Layout& before) {
    QImage& canvas = data.canvas();
    const QImage& t = *data.destination;
    const QImage& s = *data.source;
    // Only one branch runs: a stretched new picture takes precedence over a squeezed old one, and
    // both over plain moves.
    if (m_stretchNew) {
        scaleInto(t, canvas, now.newArea);
        extend(m_changed, now.newArea);
    } else if (m_squeezeOld) {
        drawInPlace(canvas, t, now.oldArea, before.oldArea);
        scaleInto(s, canvas, now.oldArea);
        extend(m_changed, now.oldArea);
    } else if (!m_out) {
        drawMoving(canvas, t, now.newArea, now.newOffset, before.newArea, before.newOffset);
    } else {
        drawMoving(canvas, s, now.oldArea, now.oldOffset, before.oldArea, before.oldOffset);
        // In place after the scroll: the strips the new picture now fills can be where the scroll
        // read the old picture's pixels from.
        drawInPlace(canvas, t, now.oldArea, before.oldArea);
    }
}

void TSlideTransition::drawCentre(TTETransitionData& data, int position, int previous) {
    QImage& canvas = data.canvas();
    const QRect now = centreAt(position);
    // Growing outward, the new picture only ever covers more, so the old picture around it needs
    // no redraw.
    if (m_direction == tedOut) {
        // The new picture grows out of the centre.
        scaleInto(*data.destination, canvas, now);
    } else {
        // The old picture shrinks into the centre, uncovering the new one in place around it.
        drawInPlace(canvas, *data.destination, now, centreAt(previous));
        scaleInto(*data.source, canvas, now);
    }
    extend(m_changed, now);
}

void TSlideTransition::RenderFrame(TTETransitionData& data, int position, int step, int units, int previous) {
    TTimedTransitionEffect::RenderFrame(data, position, step, units, previous);
    // Reset each frame, since every helper only grows it.
    m_changed = QRect();
    if (m_direction == tedIn || m_direction == tedOut) {
        drawCentre(data, position, previous);
    } else {
        const Layout now = layoutAt(position), before = layoutAt(previous);
        if (isDiagonal(m_direction))
            drawDiagonal(data, now, before);
        else
            drawStraight(data, now, before);
    }
    // The update is just what this frame changed, clipped to the frame; nothing is declared
    // unchanged.
    m_updateRect = m_changed & data.frameRect();
    m_unchangedRect = QRect();
}

} // namespace lumi::transitions
