/*
 * Computes the source rectangles of a zoom and draws one per frame, scaling each into zoomRect.
 * zoomRectangles starts with the margins around the detail and shrinks them by one column per
 * step, keeping the bitmap's aspect ratio. Initialize checks the inputs and builds those
 * rectangles, whose count is the run's units. It also builds the clip (zoomRect less keptRegion)
 * and copies the frame canvas into m_framePicture. RenderFrame and Finalize draw onto that copy,
 * so pixels outside the clip keep the old screen, and each step's result goes to both the frame
 * canvas and the destination.
 */
#include "transitions/Zoom.h"

#include "transitions/PixelOps.h"
#include "transitions/TransitionError.h"

#include <QPainter>
#include <cmath>

namespace lumi::transitions {

using show::TRectI;

std::vector<TRectI> zoomRectangles(const QSize& bitmap, int z, const QPoint& origin) {
    const int bw = bitmap.width(), bh = bitmap.height();
    const int x = origin.x(), y = origin.y();
    // Without a bitmap area or a detail width there is nothing to zoom from.
    if (bw <= 0 || bh <= 0 || z <= 0)
        return {};
    const float aspect = float(bh) / float(bw);
    const int h0 = int(float(z) * aspect);
    int p = x, q = bw - (x + z), f = y, r = bh - (y + h0);
    // p and q are the margins left and right of the detail, f and r above and below it. For a
    // 100x50 bitmap, z = 20 and origin (10, 5): h0 = 10, p = 10, q = 70, f = 5, r = 35.
    if (p < 0 || q < 0 || f < 0 || r < 0)
        return {};
    const bool rightWider = q > p;
    const bool topNarrower = f < r;
    int previousHeight = h0 + f + r;
    std::vector<TRectI> rects;
    // The loop runs max(p, q) times: in the example q alone falls from 70 to 10, then both fall to
    // 0, giving 70 rectangles.
    rects.reserve(size_t(std::max(p, q)) + 1);
    while (p != 0 || q != 0) {
        if (p == q) {
            --p;
            --q;
        } else if (rightWider) {
            --q;
        } else {
            --p;
        }
        // The height that keeps the aspect ratio at this width; its loss m is then taken from the
        // vertical margins.
        const int h = int(std::nearbyint(float(z + p + q) * aspect));
        const int m = previousHeight - h;
        if (f == r) {
            // An odd loss stays in the previous height and is taken at a later step.
            if (m % 2 == 0) {
                f -= m / 2;
                r -= m / 2;
                previousHeight = h;
            }
        } else {
            // The loss comes off the larger margin only, so the narrow side keeps its margin until
            // the two are even.
            if (topNarrower)
                r -= m;
            else
                f -= m;
            previousHeight = h;
        }
        rects.push_back(TRectI{x - p, y - f, x + z + q, y + h0 + r});
    }
    // A detail that already spans the full width yields no steps, so the detail itself is the
    // single step.
    if (rects.empty())
        rects.push_back(TRectI{x, y, x + z, y + h0});
    return rects;
}

int TZoomTransition::Initialize(TTETransitionData& data) {
    TTimedTransitionEffect::Initialize(data);
    // zoomRect's default Right is -1, so a Right below 1 means it was never set.
    if (!bitmapToZoom || bitmapToZoom->isNull())
        throw TransitionError("Bitmap to be zoomed not provided for Zoom transition.");
    if (zoomRect.Right < 1)
        throw TransitionError("ZoomRectangle must be provided for Zoom transition.");
    m_rects = zoomRectangles(bitmapToZoom->size(), zoomWidth, zoomOrigin);
    // zoomRect's right and bottom are exclusive, while QRect's corner points are inclusive, hence
    // the -1.
    m_clip = QRegion(QRect(QPoint(zoomRect.Left, zoomRect.Top), QPoint(zoomRect.Right - 1, zoomRect.Bottom - 1)));
    if (keptRegion && !keptRegion->isEmpty())
        m_clip -= *keptRegion;
    m_framePicture = data.frameCanvas->copy();
    return int(m_rects.size());
}

void TZoomTransition::drawStep(TTETransitionData& data, int index) {
    const TRectI& s = m_rects[size_t(index)];
    {
        // The painter is scoped so that it has finished drawing before m_framePicture is copied
        // out.
        QPainter painter(&m_framePicture);
        painter.setClipRegion(m_clip);
        // Off, so pixels are enlarged without smoothing.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        const QRectF target(zoomRect.Left, zoomRect.Top, zoomRect.Right - zoomRect.Left, zoomRect.Bottom - zoomRect.Top);
        const QRectF source(s.Left, s.Top, s.Right - s.Left, s.Bottom - s.Top);
        painter.drawImage(target, *bitmapToZoom, source);
    }
    copyWhole(m_framePicture, *data.frameCanvas);
    // The engine's final copy then shows the last zoom frame, not the new slide.
    copyWhole(m_framePicture, *data.destination);
}

void TZoomTransition::RenderFrame(TTETransitionData& data, int position, int step, int units, int previous) {
    TTimedTransitionEffect::RenderFrame(data, position, step, units, previous);
    // Positions 1..units map to steps 0..units-1; the clamp makes position 0 draw the first step
    // and anything past the end draw the last.
    drawStep(data, std::clamp(position, 1, int(m_rects.size())) - 1);
    m_updateRect = data.frameRect();
    m_unchangedRect = QRect();
}

void TZoomTransition::Finalize(TTETransitionData& data) {
    if (!m_rects.empty() && !m_framePicture.isNull()) {
        // The frame canvas is what the screen shows: the detail's own frame goes up as the last one.
        drawStep(data, int(m_rects.size()) - 1);
        // Reports the frame as the run's final position with no step.
        m_frameInfo.step = 0;
        m_frameInfo.position = m_frameInfo.units;
        m_updateRect = data.frameRect();
        Present(data);
    }
    m_rects.clear();
    m_clip = QRegion();
    TTimedTransitionEffect::Finalize(data);
}

} // namespace lumi::transitions
