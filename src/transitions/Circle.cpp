/*
 * Draws the circle effect as an ellipse inside a square around a centre chosen by style and
 * sub-style. The radius grows with the position, or when shrinking counts down from the unit total
 * under an inverted mask. Each frame sets an update square and an inscribed square of pixels that
 * are already new.
 */
#include "transitions/Circle.h"

#include <cmath>

namespace lumi::transitions {

namespace {
int roundEven(double v) { return int(std::nearbyint(v)); }

// The square of half-side `r` around `c` (right and bottom exclusive).
QRect squareAround(const QPoint& c, int r) { return QRect(c.x() - r, c.y() - r, 2 * r, 2 * r); }

// A square inside the circle of radius r around c; empty for tiny circles.
QRect squareInside(const QPoint& c, int r) {
    // Takes the integer half of r squared, its root, then one less to stay inside the circle. r =
    // 10 gives 50, then 7, then 6; an r of 2 or less gives an empty square.
    const int half = roundEven(std::sqrt(double((r * r) / 2))) - 1;
    return half > 0 ? squareAround(c, half) : QRect();
}
} // namespace

int TCircleTransition::SubStyleCount(int style) const {
    static constexpr int counts[] = {0, 2, 8, 8};
    return style >= 0 && style <= 3 ? counts[style] : 0;
}

int TCircleTransition::ReverseSubStyle(int style, int subStyle) const {
    // Style 1 swaps grow and shrink. The other styles pair each sub-style 1 to 4 with the one four
    // above it: same place, opposite direction.
    if (style == 1)
        return subStyle == 1 ? 2 : subStyle == 2 ? 1 : subStyle;
    if (subStyle >= 1 && subStyle <= 8)
        return subStyle <= 4 ? subStyle + 4 : subStyle - 4;
    return subStyle;
}

bool TCircleTransition::shrinking() const {
    const int style = effectiveStyleNumber(), sub = effectiveSubStyle();
    return style == 1 ? sub == 2 : sub >= 5;
}

QPoint TCircleTransition::centre(int w, int h) const {
    const int style = effectiveStyleNumber();
    const int corner = (effectiveSubStyle() - 1) % 4;
    if (style == 1)
        return QPoint(w / 2, h / 2);
    if (style == 2) {
        // Sub-styles 1 to 4, like 5 to 8, start at the top-left, bottom-right, bottom-left and
        // top-right. The edge middles below are the left, right, top and bottom ones.
        static constexpr int cx[] = {0, 1, 0, 1}, cy[] = {0, 1, 1, 0};
        return QPoint(cx[corner] * w, cy[corner] * h);
    }
    const QPoint edges[] = {{0, h / 2}, {w, h / 2}, {w / 2, 0}, {w / 2, h}};
    return edges[corner];
}

int TCircleTransition::CalcUnits(const TTETransitionData& data) {
    const double w = data.width, h = data.height;
    const double hw = data.width / 2, hh = data.height / 2;
    const int style = effectiveStyleNumber();
    // The radius must reach the farthest pixel. For 640 by 480 from the centre this is the root of
    // 320 squared plus 240 squared, which is 400, so 401 units.
    if (style == 1)
        return roundEven(std::sqrt(hw * hw + hh * hh)) + 1;
    if (style == 2)
        return roundEven(std::sqrt(w * w + h * h)) + 1;
    const int corner = (effectiveSubStyle() - 1) % 4;
    if (corner < 2)
        return roundEven(std::sqrt(w * w + hh * hh)) + 1;
    return roundEven(std::sqrt(h * h + hw * hw)) + 1;
}

void TCircleTransition::DrawMask(MaskShape& shape, int position, const TTETransitionData& data, int previous,
                                 int step) {
    const QPoint c = centre(data.width, data.height);
    if (!shrinking()) {
        m_updateRect = squareAround(c, position);
        m_unchangedRect = squareInside(c, previous);
        shape.addEllipse(m_updateRect);
        return;
    }
    const int r = shapeUnits() - position, rPrevious = shapeUnits() - previous;
    m_updateRect = squareAround(c, effectiveStyleNumber() == 1 ? rPrevious : rPrevious + step);
    m_unchangedRect = squareInside(c, r);
    shape.addEllipse(squareAround(c, r));
}

} // namespace lumi::transitions
