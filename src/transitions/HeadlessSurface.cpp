/*
 * Mirrors presented frames onto a screen image, hands each one to the sink with the clock's time,
 * and under a virtual clock advances time by one frame cost.
 */
#include "transitions/HeadlessSurface.h"

#include "platform/Clock.h"
#include "transitions/PixelOps.h"

namespace lumi::transitions {

HeadlessSurface::HeadlessSurface(const QImage& picture, qint64 frameCostUs)
    : m_canvas(picture.convertToFormat(QImage::Format_RGB32)), m_screen(m_canvas.copy()), m_frameCostUs(frameCostUs) {}

void HeadlessSurface::beginOverlay() {
    m_screen = m_canvas.copy();
    m_overlay = true;
}

void HeadlessSurface::present(const QImage& frame, const QRect& rect) {
    // Outside an overlay, or once the canvas size has changed, each frame is drawn over a fresh
    // canvas copy rather than over earlier frames.
    if (!m_overlay || m_screen.size() != m_canvas.size())
        m_screen = m_canvas.copy();
    copyRect(frame, m_screen, rect);
    platform::Clock& clock = platform::clock();
    const qint64 now = clock.nowUs();
    if (m_sink)
        m_sink(m_screen, rect, now);
    if (clock.isVirtual())
        clock.sleepFor(m_frameCostUs);
}

void HeadlessSurface::endOverlay() {
    m_overlay = false;
    m_screen = m_canvas.copy();
}

} // namespace lumi::transitions
