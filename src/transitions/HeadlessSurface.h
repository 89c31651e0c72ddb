#pragma once
// A picture control without a window: the screen is an image, and every presented frame goes to a
// sink with the clock's time. Under the virtual clock each presented frame costs `frameCostUs`, so the
// engine's pacing behaves as on a real display.
#include "transitions/TransitionSurface.h"

#include <QImage>
#include <functional>

namespace lumi::transitions {

class HeadlessSurface final : public TransitionSurface {
public:
    // The screen after the frame, the presented rectangle, and the time the frame went up (us).
    using FrameSink = std::function<void(const QImage& screen, const QRect& rect, qint64 timeUs)>;

    explicit HeadlessSurface(const QImage& picture, qint64 frameCostUs = 1000000 / 60);

    QImage& canvas() override { return m_canvas; }
    void beginOverlay() override;
    void present(const QImage& frame, const QRect& rect) override;
    void endOverlay() override;
    bool isCovered(const QRect&) const override { return m_covered; }

    // What the screen shows now: the canvas, or while the overlay is up the last presented frames.
    const QImage& screen() const { return m_overlay ? m_screen : m_canvas; }
    bool overlayUp() const { return m_overlay; }
    void setSink(FrameSink sink) { m_sink = std::move(sink); }
    void setFrameCostUs(qint64 us) { m_frameCostUs = us; }
    // Pretends another window lies over the control (the screen's pixels stay as presented).
    void setCovered(bool covered) { m_covered = covered; }

private:
    QImage m_canvas;
    QImage m_screen;
    qint64 m_frameCostUs;
    bool m_overlay = false;
    bool m_covered = false;
    FrameSink m_sink;
};

} // namespace lumi::transitions
