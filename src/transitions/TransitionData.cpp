#include "transitions/TransitionData.h"

namespace lumi::transitions {

void TFCDirtyRects::add(const QRect& rect) {
    const QRect r = rect & m_bounds;
    if (!r.isEmpty())
        m_rects.push_back(r);
}

} // namespace lumi::transitions
