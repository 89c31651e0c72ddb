#include "export/FrameSampler.h"

#include <algorithm>

namespace lumi::exporter {

FrameSampler::FrameSampler(int fps, QSize size, Emit sink)
    : m_fps(fps), m_current(size, QImage::Format_RGB32), m_emit(std::move(sink)) {
    Q_ASSERT(fps > 0);
    m_current.fill(Qt::black);
}

void FrameSampler::emitBefore(qint64 us) {
    if (m_limitUs >= 0) us = std::min(us, m_limitUs);
    while (frameTimeUs(m_next) < us) {
        m_emit(m_current);
        ++m_next;
    }
}

void FrameSampler::screenChanged(const QImage& screen, qint64 us) {
    emitBefore(us);
    m_current = screen; // shared until the host paints the next screen
}

void FrameSampler::finishAt(qint64 us) {
    emitBefore(us);
}

} // namespace lumi::exporter
