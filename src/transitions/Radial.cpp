/*
 * Draws the radial wipes as a mask: hands reveal the slices of a RadialWalk that they pass over.
 * CalcUnits must run first, because it builds the walk for the frame size and returns the style's
 * unit count. Each DrawMask call picks the current style's hands from the tables below and turns
 * each hand's share of the step into walk positions. drawSlice then adds each slice to the shape
 * and gathers the update and dirty rectangles.
 */
#include "transitions/Radial.h"

#include "transitions/SharedStep.h"

#include <array>

namespace lumi::transitions {

namespace {
constexpr int kBandRows = 16;

enum Edge { LeftEdge, RightEdge, TopEdge, BottomEdge };
enum PivotCorner { PivotTopLeft, PivotTopRight, PivotBottomLeft, PivotBottomRight };
// In a forward pair both hands run forward, the second starting halfway along the sweep. In a
// backward pair both run backward. In a meeting pair one hand runs forward and the other backward.
enum PairKind { ForwardPair, BackwardPair, MeetingPair };

// A pivot, and whether its hand runs forward along the sweep, by sub-style of styles 4 and 6.
struct SingleSweep {
    int pivot;
    bool forward;
};
// Each odd sub-style and the even one after it share a pivot but run in opposite directions,
// matching the swap that ReverseSubStyle makes.
constexpr std::array<SingleSweep, 8> kEdgeHands{
    {{LeftEdge, true}, {LeftEdge, false}, {RightEdge, false}, {RightEdge, true}, {TopEdge, false}, {TopEdge, true},
     {BottomEdge, true}, {BottomEdge, false}}};
constexpr std::array<SingleSweep, 8> kCornerHands{{{PivotTopLeft, true},
                                                   {PivotTopLeft, false},
                                                   {PivotTopRight, false},
                                                   {PivotTopRight, true},
                                                   {PivotBottomLeft, true},
                                                   {PivotBottomLeft, false},
                                                   {PivotBottomRight, true},
                                                   {PivotBottomRight, false}}};

// The pivot and the pair of each odd sub-style of styles 5 and 7 (index (sub-style - 1) / 2).
struct PairSweep {
    int pivot;
    PairKind kind;
};
constexpr std::array<PairSweep, 8> kEdgePairs{{{LeftEdge, ForwardPair},
                                               {LeftEdge, MeetingPair},
                                               {RightEdge, BackwardPair},
                                               {RightEdge, MeetingPair},
                                               {TopEdge, BackwardPair},
                                               {TopEdge, MeetingPair},
                                               {BottomEdge, ForwardPair},
                                               {BottomEdge, MeetingPair}}};
constexpr std::array<PairSweep, 8> kCornerPairs{{{PivotTopLeft, ForwardPair},
                                                 {PivotTopLeft, MeetingPair},
                                                 {PivotTopRight, BackwardPair},
                                                 {PivotTopRight, MeetingPair},
                                                 {PivotBottomLeft, ForwardPair},
                                                 {PivotBottomLeft, MeetingPair},
                                                 {PivotBottomRight, ForwardPair},
                                                 {PivotBottomRight, MeetingPair}}};

// Style 2's two hands (style 1 sub-styles) for sub-styles 1, 3, 5, 7; the second one turns
// counter-clockwise towards the first in 5 and 7.
constexpr std::array<std::array<int, 2>, 4> kTwoHands{{{1, 5}, {3, 7}, {1, 2}, {3, 4}}};
// Style 3's four hands by sub-style.
constexpr std::array<std::array<int, 4>, 8> kFourHands{
    {{1, 3, 5, 7}, {2, 4, 6, 8}, {1, 2, 5, 6}, {3, 4, 7, 8}, {1, 6, 7, 8}, {2, 3, 4, 5}, {1, 2, 3, 8}, {7, 4, 5, 6}}};
} // namespace

int TRadialTransition::SubStyleCount(int style) const {
    if (style == 5 || style == 7)
        return 16;
    return style >= 1 && style <= 7 ? 8 : 0;
}

int TRadialTransition::ReverseSubStyle(int style, int subStyle) const {
    if (subStyle < 1 || subStyle > SubStyleCount(style))
        return subStyle;
    // Pairs each odd sub-style with the even one after it, so 3 gives 4 and 4 gives 3.
    return subStyle % 2 ? subStyle + 1 : subStyle - 1;
}

int TRadialTransition::CalcUnits(const TTETransitionData& data) {
    // The walk is rebuilt for the frame size here, and every drawing method reads it.
    m_walk.emplace(data.width, data.height);
    const int p = m_walk->length(), w = m_walk->oddWidth(), h = m_walk->oddHeight();
    const bool soft = UsesSmoothing();
    const int sub = effectiveSubStyle();
    // For a 100x60 frame the odd sides are 101 and 61 and the walk length is 328. Style 1 takes
    // 328 units, and style 4 with a left or right pivot takes 328 - 61 = 267, all but the pivot's
    // own side. Soft edges halve styles 2, 5 and 7 because both hands then draw every unit.
    switch (effectiveStyleNumber()) {
    case 2:
        return soft ? p / 2 : p;
    case 3:
        return p / 4 + (soft && sub >= 5 ? 1 : 0);
    case 4:
        return sub <= 4 ? p - h : p - w;
    case 5:
        return (sub <= 8 ? p - h : p - w) / (soft ? 2 : 1);
    case 6:
        return p / 2;
    case 7:
        return soft ? p / 4 : p / 2;
    default:
        return p;
    }
}

TRadialTransition::Sweep TRadialTransition::centreSweep(int sub) const {
    const int w = m_walk->oddWidth(), h = m_walk->oddHeight();
    const int noon = w / 2 + 1;
    // The four starts put the sweep's position 1 directly above, right of, below and left of the
    // centre. With odd sides 101 and 61 they are 51, 133, 215 and 297, a quarter of the walk
    // apart; at(52) is (50, -1), straight above the centre (50, 30).
    const std::array<int, 4> starts{noon, noon + m_walk->length() / 4, w + h + (w - 1) / 2 + 3,
                                    2 * w + h + (h - 1) / 2 + 4};
    return {m_walk->centre(), starts[size_t((sub - 1) / 2 % 4)], RadialWalk::AllCorners};
}

TRadialTransition::Sweep TRadialTransition::edgeSweep(int edge) const {
    const int w = m_walk->oddWidth(), h = m_walk->oddHeight();
    const QPoint c = m_walk->centre();
    // Each edge or corner sweep starts at the corner that follows its pivot clockwise. Its corner
    // flags leave out the corners on the pivot's own sides.
    switch (edge) {
    case RightEdge:
        return {{w, c.y()}, w + h + 2, RadialWalk::TopLeft | RadialWalk::BottomLeft};
    case TopEdge:
        return {{c.x(), -1}, w + 1, RadialWalk::BottomRight | RadialWalk::BottomLeft};
    case BottomEdge:
        return {{c.x(), h}, 2 * w + h + 3, RadialWalk::TopLeft | RadialWalk::TopRight};
    default:
        return {{-1, c.y()}, 0, RadialWalk::TopRight | RadialWalk::BottomRight};
    }
}

TRadialTransition::Sweep TRadialTransition::cornerSweep(int corner) const {
    const int w = m_walk->oddWidth(), h = m_walk->oddHeight();
    switch (corner) {
    case PivotTopRight:
        return {{w, -1}, w + h + 2, RadialWalk::BottomLeft};
    case PivotBottomLeft:
        return {{-1, h}, 0, RadialWalk::TopRight};
    case PivotBottomRight:
        return {{w, h}, 2 * w + h + 3, RadialWalk::TopLeft};
    default:
        return {{-1, -1}, w + 1, RadialWalk::BottomRight};
    }
}

void TRadialTransition::drawSlice(MaskShape& shape, const Sweep& sweep, int position, int step) {
    if (step <= 0)
        return;
    const std::vector<QPoint> polygon =
        m_walk->slice(sweep.pivot, sweep.corners, sweep.offset + position - step + 1, sweep.offset + position);
    const size_t first = shape.spans().size();
    shape.addPolygon(polygon);
    m_updateRect |= RadialWalk::bounds(polygon);
    // A long thin slice is listed by bands of rows, so that little besides it is copied or blended.
    const std::vector<Span>& spans = shape.spans();
    QRect band;
    for (size_t i = first; i < spans.size(); ++i) {
        const Span& s = spans[i];
        if (!band.isEmpty() && s.y / kBandRows != band.top() / kBandRows) {
            m_dirtyRects->add(band);
            band = QRect();
        }
        band |= QRect(s.x0, s.y, s.x1 - s.x0, 1);
    }
    m_dirtyRects->add(band);
}

void TRadialTransition::drawCentreHand(MaskShape& shape, int sub, int position, int step, bool ahead) {
    const bool clockwise = sub % 2;
    // A counter-clockwise hand mirrors the clockwise one about the start. Its positions become
    // sweep positions 2 - position .. 1 + step - position, modulo the length. At position 1 with
    // step 1 both hands would draw the start; `ahead` makes the counter-clockwise hand draw the
    // position before it instead.
    const int at = clockwise ? position : m_walk->length() + step - position - int(ahead) + 1;
    drawSlice(shape, centreSweep(sub), at, step);
}

void TRadialTransition::drawPair(MaskShape& shape, const Sweep& sweep, int kind, bool swapMeeting, int p, int d) {
    // The whole sweep runs `full` positions; the second hand starts from its middle. With soft edges
    // the run has `middle` units and both hands take every unit.
    const int n = m_walk->length();
    const int sub = effectiveSubStyle();
    // full is the sweep's length as counted in CalcUnits. For a corner (style 7) it is half the
    // walk; otherwise it is the walk less the pivot's own side, and style 5's sub-styles 1–8 use
    // the left and right edges.
    const int full = effectiveStyleNumber() == 7 ? n / 2 : sub <= 8 ? n - m_walk->oddHeight() : n - m_walk->oddWidth();
    const int middle = full / 2;
    const int u = shapeUnits();
    // A hand running backwards at w draws the sweep for position u + share - w.
    const auto forward = [&](int w, int share) { drawSlice(shape, sweep, w, share); };
    // A backward hand at w with share s draws what a forward hand would draw at u + s - w, so its
    // first step ends at sweep position u.
    const auto backward = [&](int w, int share) { drawSlice(shape, sweep, u + share - w, share); };
    if (UsesSmoothing()) {
        if (kind == ForwardPair) {
            forward(p, d);
            forward(p + middle, d);
        } else if (kind == BackwardPair) {
            backward(p, d);
            backward(p - middle, d);
        } else {
            forward(p, d);
            backward(p - middle, d);
        }
        return;
    }
    // With hard edges, shareStep splits each step between the two hands, and each hand draws only
    // its own share. swapMeeting decides which hand of a meeting pair runs forward.
    const SharedStep s = shareStep(p, d);
    if (kind == ForwardPair) {
        forward(s.first, s.firstShare);
        forward(s.second + middle, s.secondShare);
    } else if (kind == BackwardPair) {
        backward(s.first, s.firstShare);
        backward(s.second + middle, s.secondShare);
    } else if (!swapMeeting) {
        forward(s.first, s.firstShare);
        backward(s.second, s.secondShare);
    } else {
        backward(s.first, s.firstShare);
        forward(s.second, s.secondShare);
    }
}

void TRadialTransition::DrawMask(MaskShape& shape, int position, const TTETransitionData&, int, int step) {
    m_updateRect = QRect();
    const int style = effectiveStyleNumber(), sub = effectiveSubStyle();
    const int units = shapeUnits();
    const bool soft = UsesSmoothing();
    switch (style) {
    case 1:
        drawCentreHand(shape, sub, position, step);
        return;
    case 2: {
        // Even sub-styles run the odd one before them backwards in time.
        const int p = sub % 2 ? position : units + step - position;
        const auto hands = kTwoHands[size_t((sub - 1) / 2)];
        if (soft) {
            drawCentreHand(shape, hands[0], p, step);
            drawCentreHand(shape, hands[1], p, step);
        } else {
            const SharedStep share = shareStep(p, step);
            drawCentreHand(shape, hands[0], share.first, share.firstShare);
            drawCentreHand(shape, hands[1], share.second, share.secondShare);
        }
        return;
    }
    case 3:
        // Sub-styles 3 and 4 pair each clockwise hand with a counter-clockwise hand from the same
        // start, so those hands are moved one position on.
        for (const int hand : kFourHands[size_t(sub - 1)])
            drawCentreHand(shape, hand, position, step, sub == 3 || sub == 4);
        return;
    case 4:
    case 6: {
        const SingleSweep s = (style == 4 ? kEdgeHands : kCornerHands)[size_t(sub - 1)];
        const Sweep sweep = style == 4 ? edgeSweep(s.pivot) : cornerSweep(s.pivot);
        drawSlice(shape, sweep, s.forward ? position : units + step - position, step);
        return;
    }
    default: {
        // Styles 5 and 7 have sixteen sub-styles, and each odd one and the even one after it share
        // a table entry. For the right or top edge, or the top-right corner, the first hand of a
        // meeting pair runs backward.
        const PairSweep s = (style == 5 ? kEdgePairs : kCornerPairs)[size_t((sub - 1) / 2)];
        const Sweep sweep = style == 5 ? edgeSweep(s.pivot) : cornerSweep(s.pivot);
        const bool swapMeeting = style == 5 ? (s.pivot == RightEdge || s.pivot == TopEdge) : s.pivot == PivotTopRight;
        const int p = sub % 2 ? position : units + step - position;
        drawPair(shape, sweep, s.kind, swapMeeting, p, step);
    }
    }
}

} // namespace lumi::transitions
