#include "transitions/Diagonal.h"

#include "transitions/SharedStep.h"

#include <algorithm>

namespace lumi::transitions {

namespace {
// Rows of the dirty squares: small enough that a band of lines is listed without much else.
constexpr int kSquare = 16;
} // namespace

int TDiagonalTransition::ReverseSubStyle(int style, int subStyle) const {
    if (subStyle < 1 || subStyle > 4)
        return subStyle;
    if (style == 1)
        return subStyle % 2 ? subStyle + 1 : subStyle - 1; // 1 <-> 2, 3 <-> 4
    return subStyle <= 2 ? subStyle + 2 : subStyle - 2;    // 1 <-> 3, 2 <-> 4
}

void TDiagonalTransition::DrawMask(MaskShape& shape, int position, const TTETransitionData& data, int, int step) {
    const int w = data.width, h = data.height;
    const int units = w + h - 1;
    const int sub = effectiveSubStyle();
    m_updateRect = QRect();
    if (effectiveStyleNumber() == 1) {
        static constexpr Sweep single[] = {{false, false}, {false, true}, {true, false}, {true, true}};
        drawSweep(shape, single[(sub - 1) & 3], position, step, w, h);
        return;
    }
    // Substyles 3 and 4 run 1 and 2 with the position mirrored: the fronts leave the middle diagonal.
    const int p = sub >= 3 ? units + step - position : position;
    const bool rising = sub == 2 || sub == 4;
    const SharedStep share = shareStep(p, step);
    drawSweep(shape, {rising, false}, share.first, share.firstShare, w, h);
    drawSweep(shape, {rising, true}, share.second, share.secondShare, w, h);
}

void TDiagonalTransition::drawSweep(MaskShape& shape, Sweep sweep, int position, int step, int w, int h) {
    if (step <= 0)
        return;
    const int units = w + h - 1;
    int k1 = position - step + 1, k2 = position;
    if (sweep.fromEnd) {
        k1 = units + 1 - position;
        k2 = units + step - position;
    }
    k1 = std::max(k1, 1);
    k2 = std::min(k2, units);
    if (k1 > k2)
        return;
    // Row y holds the band's pixels x in [k1 - 1 - y, k2 - 1 - y] (falling) or [k1 - h + y, k2 - h + y]
    // (rising); the shape cuts the spans to the frame.
    const auto band = [&](int y) {
        return sweep.rising ? std::pair{k1 - h + y, k2 - h + y} : std::pair{k1 - 1 - y, k2 - 1 - y};
    };
    const int top = sweep.rising ? std::max(0, h - k2) : std::max(0, k1 - w);
    const int bottom = sweep.rising ? std::min(h - 1, w - 1 - k1 + h) : std::min(h - 1, k2 - 1);
    for (int y = top; y <= bottom; ++y) {
        const auto [x0, x1] = band(y);
        shape.addSpan(y, x0, x1 + 1);
    }
    // The update rectangle holds the first and the last line; every line between lies inside them.
    for (const int k : {k1, k2}) {
        const int xs = std::max(0, k - h), xe = std::min(w - 1, k - 1);
        const int ya = sweep.rising ? xs - k + h : k - 1 - xs, yb = sweep.rising ? xe - k + h : k - 1 - xe;
        m_updateRect |= QRect(QPoint(xs, std::min(ya, yb)), QPoint(xe, std::max(ya, yb)));
    }
    // The band as rectangles of a few rows each, so that only the new lines are copied and shown.
    for (int y0 = top; y0 <= bottom; y0 = (y0 / kSquare + 1) * kSquare) {
        const int y1 = std::min(bottom, (y0 / kSquare + 1) * kSquare - 1);
        const int left = sweep.rising ? band(y0).first : band(y1).first;
        const int right = sweep.rising ? band(y1).second : band(y0).second;
        m_dirtyRects->add(QRect(QPoint(left, y0), QPoint(right, y1)));
    }
}

} // namespace lumi::transitions
