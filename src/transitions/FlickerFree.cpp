/*
 * Presents the whole destination picture as one single-unit frame and counts it.
 */
#include "transitions/FlickerFree.h"

namespace lumi::transitions {

void TFlickerFreeTransition::ExecuteFrames(TTETransitionData& data) {
    m_frameInfo.units = 1;
    m_frameInfo.position = 1;
    m_frameInfo.step = 1;
    presentWhole(data, *data.destination);
    ++data.frames;
}

} // namespace lumi::transitions
