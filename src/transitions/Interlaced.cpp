/*
 * Reveals the new picture through a mask of one-pixel lines: style 1 adds whole rows or columns in
 * the order lineOrder builds, and style 2 adds nested rectangle outlines, one inset at a time.
 * CalcUnits must run before DrawMask, because it stores the order or the inset limit that drawing
 * reads. Each frame adds the lines for units previous to position and reports what they cover,
 * plus, where it can, a band left untouched.
 */
#include "transitions/Interlaced.h"

#include <algorithm>

namespace lumi::transitions {

namespace {
// Half-open intervals of lines.
struct Band {
    int lo, hi;
    int length() const { return std::max(0, hi - lo); }
};
} // namespace

// Only style 1 sub-styles 3 to 10 swap with a partner; the comb sub-styles and all of style 2 stay
// as they are.
int TInterlacedTransition::ReverseSubStyle(int style, int subStyle) const {
    if (style != 1 || subStyle < 3 || subStyle > 10)
        return subStyle;
    return subStyle % 2 ? subStyle + 1 : subStyle - 1; // 3 <-> 4, 5 <-> 6, 7 <-> 8, 9 <-> 10
}

bool TInterlacedTransition::columns() const {
    const int sub = effectiveSubStyle();
    return sub == 2 || sub == 5 || sub == 6 || sub == 9 || sub == 10;
}

// With smoothing, the comb sub-styles 1 and 2 draw two places of the order per unit.
bool TInterlacedTransition::pairedLines() const {
    const int sub = effectiveSubStyle();
    return UsesSmoothing() && (sub == 1 || sub == 2);
}

// For count 5, sub-styles 1 and 2 give 3, 0, 1, 2, 4; sub-styles 3 and 5 give 0, 2, 4, 3, 1;
// sub-styles 7 and 9 give 0, 2, 4, 1, 3.
std::vector<int> TInterlacedTransition::lineOrder(int subStyle, int count) {
    std::vector<int> evensUp, oddsDown, evensDown, oddsUp;
    for (int line = 0; line < count; line += 2)
        evensUp.push_back(line);
    for (int line = 1; line < count; line += 2)
        oddsUp.push_back(line);
    oddsDown.assign(oddsUp.rbegin(), oddsUp.rend());
    evensDown.assign(evensUp.rbegin(), evensUp.rend());
    // Takes the first list by value, so the named lists stay intact for the other cases.
    const auto then = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    switch (subStyle) {
    case 1:
    case 2: { // the odd lines from the far end and the even lines from the near end, in turn
        std::vector<int> order;
        for (size_t i = 0; i < oddsDown.size() || i < evensUp.size(); ++i) {
            if (i < oddsDown.size())
                order.push_back(oddsDown[i]);
            if (i < evensUp.size())
                order.push_back(evensUp[i]);
        }
        return order;
    }
    case 3:
    case 5:
        return then(evensUp, oddsDown);
    case 4:
    case 6:
        return then(oddsDown, evensUp);
    case 7:
    case 9:
        return then(evensUp, oddsUp);
    default:
        return then(oddsDown, evensDown);
    }
}

int TInterlacedTransition::CalcUnits(const TTETransitionData& data) {
    const int shorter = std::min(data.width, data.height);
    if (effectiveStyleNumber() == 2) {
        // Odd insets count down from the limit so that they open out from the centre.
        const int half = (shorter - 1) / 2;
        m_lineLimit = 1 + (half % 2 ? half : half - 1);
        // With smoothing, two insets go into each unit.
        return UsesSmoothing() ? (shorter + 3) / 4 : (shorter + 1) / 2;
    }
    const int count = columns() ? data.width : data.height;
    m_order = lineOrder(effectiveSubStyle(), count);
    // Paired lines halve the units, rounding down; drawLines gives an odd leftover line to the
    // last unit.
    return pairedLines() ? count / 2 : count;
}

void TInterlacedTransition::DrawMask(MaskShape& shape, int position, const TTETransitionData& data, int previous,
                                     int) {
    m_updateRect = QRect();
    m_unchangedRect = QRect();
    if (effectiveStyleNumber() == 2)
        drawOutlines(shape, position, previous, data.width, data.height);
    else
        drawLines(shape, position, previous, data.width, data.height);
}

void TInterlacedTransition::drawLines(MaskShape& shape, int position, int previous, int w, int h) {
    const int count = int(m_order.size());
    int from = previous, to = position; // places in the order, 0-based, [from, to)
    if (pairedLines()) {
        from *= 2;
        to *= 2;
        if (position >= shapeUnits()) // an odd line count leaves one line for the last unit
            to = count;
    }
    to = std::min(to, count);
    const bool cols = columns();
    const bool combs = effectiveSubStyle() <= 2;
    // The bands between the two comb fronts in which no line is drawn in this frame.
    Band first{0, count}, second{0, count};
    for (int i = std::max(from, 0); i < to; ++i) {
        const int line = m_order[size_t(i)];
        const QRect r = cols ? QRect(line, 0, 1, h) : QRect(0, line, w, 1);
        shape.addRect(r);
        m_updateRect |= r;
        if (line % 2 == 0) {
            first.hi = std::min(first.hi, line - 1);
            second.lo = std::max(second.lo, line + 1);
        } else {
            first.lo = std::max(first.lo, line + 1);
            second.hi = std::min(second.hi, line - 1);
        }
    }
    if (!combs)
        return;
    // The longer band wins; if both are empty, m_unchangedRect stays empty.
    const Band kept = first.length() >= second.length() ? first : second;
    if (kept.length() > 0)
        m_unchangedRect = cols ? QRect(kept.lo, 0, kept.length(), h) : QRect(0, kept.lo, w, kept.length());
}

void TInterlacedTransition::drawOutlines(MaskShape& shape, int position, int previous, int w, int h) {
    const int scale = UsesSmoothing() ? 2 : 1;
    int innermost = -1;
    for (int j = previous * scale; j < position * scale; ++j) {
        // Even steps inset from the edge inwards and odd steps count down from m_lineLimit, so the
        // outer and inner outlines close in on each other.
        const int d = j % 2 ? m_lineLimit - j : j;
        // Insets below zero or past the middle of either side draw nothing.
        if (d < 0 || w - d - 1 < d || h - d - 1 < d)
            continue;
        const QRect outline(QPoint(d, d), QPoint(w - d - 1, h - d - 1));
        // The four sides are also listed, so that a soft edge blends only along them.
        for (const QRect& side : {QRect(outline.left(), outline.top(), outline.width(), 1),
                                  QRect(outline.left(), outline.bottom(), outline.width(), 1),
                                  QRect(outline.left(), outline.top(), 1, outline.height()),
                                  QRect(outline.right(), outline.top(), 1, outline.height())}) {
            shape.addRect(side);
            m_dirtyRects->add(side);
        }
        m_updateRect |= outline;
        innermost = std::max(innermost, d);
    }
    // Only a real inside: Qt would turn an inverted rectangle round.
    if (innermost >= 0 && w - 2 * innermost - 2 > 0 && h - 2 * innermost - 2 > 0)
        m_unchangedRect = QRect(innermost + 1, innermost + 1, w - 2 * innermost - 2, h - 2 * innermost - 2);
}

} // namespace lumi::transitions
