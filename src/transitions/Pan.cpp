#include "transitions/Pan.h"

#include "transitions/PixelOps.h"
#include "transitions/ScaledCopy.h"

#include <algorithm>

namespace lumi::transitions {

using namespace show;

namespace {
constexpr TTEDirections kStraight =
    directionBit(tedRight) | directionBit(tedLeft) | directionBit(tedDown) | directionBit(tedUp);
void fillRect(QImage& image, const QRect& rect, QRgb colour) {
    const QRect r = rect & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)) + r.left(), r.width(), colour);
}
} // namespace

TPanTransition::TPanTransition(const QImage& picture) : m_picture(picture) {
    setAllowedDirections(kStraight, tedLeft);
}

void TPanTransition::setStyle(int style) {
    if (style == 0 || style == 1) m_style = style;
}

int TPanTransition::Initialize(TTETransitionData& data) {
    TTimedTransitionEffect::Initialize(data);
    m_direction = effectiveDirection();
    if (m_style == 1) m_oldFrame = data.frameCanvas->copy();
    const bool horizontal = isHorizontal(m_direction);
    return horizontal ? m_picture.width() : m_picture.height();
}

void TPanTransition::Finalize(TTETransitionData& data) {
    m_oldFrame = QImage();
    TTimedTransitionEffect::Finalize(data);
}

void TPanTransition::RenderFrame(TTETransitionData& data, int p, int step, int units, int previous) {
    TTimedTransitionEffect::RenderFrame(data, p, step, units, previous);
    const int w = data.width, h = data.height, pw = m_picture.width(), ph = m_picture.height();
    const QRect frame = data.frameRect();
    const QRect clip = clipRect.isEmpty() ? frame : (clipRect & frame);
    // Where the part of the picture in view lies on the frame, and where the picture's top-left is.
    // The picture moves in from the starting edge, its far end first, until the part that the
    // dispatch put into the control is in view.
    QRect shown;
    QPoint offset;
    switch (m_direction) {
    case tedRight:
        shown = QRect(0, 0, p, h);
        offset = QPoint(p - pw, 0);
        break;
    case tedDown:
        shown = QRect(0, 0, w, p);
        offset = QPoint(0, p - ph);
        break;
    case tedUp:
        shown = QRect(0, h - p, w, p);
        offset = QPoint(0, h - p);
        break;
    default:
        shown = QRect(w - p, 0, p, h);
        offset = QPoint(w - p, 0);
        break;
    }
    shown &= clip;
    QImage& canvas = data.canvas();
    if (m_style == 1) {
        // The old screen is pushed along beside the picture; where the strip of picture and old
        // screen holds neither (a picture shorter than the frame), it is black.
        const QPoint pushed = m_direction == tedRight  ? QPoint(p, 0)
                              : m_direction == tedDown ? QPoint(0, p)
                              : m_direction == tedUp   ? QPoint(0, -p)
                                                       : QPoint(-p, 0);
        for (const QRect& r : bandsAround(clip, shown))
            drawPlaced(m_oldFrame, pushed, canvas, r);
        const QRect covered = shown & QRect(offset, m_picture.size());
        for (const QRect& r : bandsAround(shown, covered))
            fillRect(canvas, r, qRgb(0, 0, 0));
        m_updateRect = clip;
    } else {
        m_updateRect = shown;
    }
    drawPlaced(m_picture, offset, canvas, shown);
    m_unchangedRect = QRect();
}

} // namespace lumi::transitions
