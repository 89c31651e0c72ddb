/*
 * Pause folds the running time into the accumulated milliseconds, and Start only takes a new start
 * tick. Time therefore adds up across pauses until Stop clears it.
 */
#include "transitions/Chrono.h"

#include "platform/Clock.h"

namespace lumi::transitions {

void TTEChrono::Start() {
    if (!m_stopped && !m_paused)
        return;
    m_startUs = platform::clock().nowUs();
    m_stopped = false;
    m_paused = false;
}

void TTEChrono::Pause() {
    if (m_stopped || m_paused)
        return;
    m_accumulated = Elapsed();
    m_paused = true;
}

void TTEChrono::Stop() {
    Pause();
    m_accumulated = 0;
    m_stopped = true;
}

double TTEChrono::Elapsed() const {
    if (m_stopped || m_paused)
        return m_accumulated;
    // Clock microseconds become milliseconds.
    return m_accumulated + double(platform::clock().nowUs() - m_startUs) / 1000.0;
}

} // namespace lumi::transitions
