/*
 * Advances m_next through the fixed-rate frame times up to each new virtual time. A frame write
 * sends whatever screen was held last, and only then is the new screen held.
 */
#include "export/FrameSampler.h"

#include <algorithm>

namespace lumi::exporter {

FrameSampler::FrameSampler(int fps, Sink sink) : m_fps(fps), m_sink(std::move(sink)) { Q_ASSERT(fps > 0); }

void FrameSampler::emitBefore(qint64 us) {
    if (m_limitUs >= 0)
        us = std::min(us, m_limitUs);
    while (frameTimeUs(m_next) < us) {
        m_sink.write();
        ++m_next;
    }
}

void FrameSampler::screenChanged(const QImage& screen, qint64 us) {
    emitBefore(us);
    // A screen arriving at or past the limit is not held.
    if (m_limitUs < 0 || us < m_limitUs)
        m_sink.hold(screen);
}

void FrameSampler::finishAt(qint64 us) { emitBefore(us); }

} // namespace lumi::exporter
