#include "transitions/Waterfall.h"

#include "transitions/Random.h"

#include <algorithm>

namespace lumi::transitions {

using namespace show;

int TWaterfallTransition::CalcUnits(const TTETransitionData& data) {
    return (isHorizontal(effectiveDirection()) ? data.width : data.height) * 80 / 100;
}

int TWaterfallTransition::Initialize(TTETransitionData& data) {
    const int units = TMaskedTransition::Initialize(data);
    const size_t lines = size_t(isHorizontal(effectiveDirection()) ? data.height : data.width);
    m_fronts.assign(lines, 0);
    m_speeds.assign(lines, 0);
    return units;
}

void TWaterfallTransition::RenderFrame(TTETransitionData& data, int position, int step, int units,
                                       int previous) {
    // Drawn here rather than in DrawMask: soft edges draw the shape once per unit, and every line must
    // still keep one speed for the whole frame.
    for (quint8& speed : m_speeds)
        speed = quint8(randomBetween(0, 3));
    TMaskedTransition::RenderFrame(data, position, step, units, previous);
}

void TWaterfallTransition::DrawMask(MaskShape& shape, int, const TTETransitionData& data, int, int step) {
    const TTEEffectDirection direction = effectiveDirection();
    const bool horizontal = isHorizontal(direction);
    const int extent = horizontal ? data.width : data.height;
    // Mirrored directions run from the right or bottom edge.
    const bool mirrored = direction == tedLeft || direction == tedUp;
    int lowest = extent, highest = -1;
    for (size_t line = 0; line < m_fronts.size(); ++line) {
        const int f = m_fronts[line];
        if (m_speeds[line] == 0 || f >= extent)
            continue;
        const int e = f + std::max(step, 0) * m_speeds[line];
        const int last = std::min(e, extent - 1);
        const int from = mirrored ? extent - 1 - last : f, to = mirrored ? extent - 1 - f : last;
        if (horizontal)
            shape.addSpan(int(line), from, to + 1);
        else
            for (int y = from; y <= to; ++y)
                shape.addSpan(y, int(line), int(line) + 1);
        m_fronts[line] = quint16(std::min(e, extent));
        lowest = std::min(lowest, f);
        highest = std::max(highest, last);
    }
    if (highest < 0) { // no line moved: an empty change rather than the whole frame
        m_updateRect = QRect(0, 0, 1, 1);
        m_unchangedRect = QRect();
        return;
    }
    const int a = mirrored ? extent - 1 - highest : lowest, b = mirrored ? extent - 1 - lowest : highest;
    m_updateRect = horizontal ? QRect(a, 0, b - a + 1, data.height) : QRect(0, a, data.width, b - a + 1);
    m_unchangedRect = QRect();
}

} // namespace lumi::transitions
