#include "transitions/Drip.h"

#include "transitions/PixelOps.h"

#include <algorithm>
#include <cstring>

namespace lumi::transitions {

using namespace show;

int TDripTransition::Initialize(TTETransitionData& data) {
    TTimedTransitionEffect::Initialize(data);
    const int w = data.width, h = data.height;
    // An empty band at the edge where the reveal starts.
    switch (effectiveDirection()) {
    case tedRight:
        m_band = QRect(w, 0, 0, h);
        break;
    case tedLeft:
        m_band = QRect(0, 0, 0, h);
        break;
    case tedDown:
        m_band = QRect(0, h, w, 0);
        break;
    default:
        m_band = QRect(0, 0, w, 0);
        break;
    }
    m_remaining = data.frameRect();
    return isHorizontal(effectiveDirection()) ? w : h;
}

void TDripTransition::RenderFrame(TTETransitionData& data, int position, int step, int units, int previous) {
    TTimedTransitionEffect::RenderFrame(data, position, step, units, previous);
    const int w = data.width, h = data.height;
    const int d = std::max(position - previous, 0);
    // The band moves on by d from where the last one ended; the remaining part lies beyond it.
    // Rectangles as left, top, right, bottom (exclusive), clamped to the frame.
    int l = 0, t = 0, r = w, b = h;
    switch (effectiveDirection()) {
    case tedRight:
        r = m_band.left();
        l = std::max(r - d, 0);
        m_remaining = QRect(0, 0, l, h);
        break;
    case tedLeft:
        l = m_band.left() + m_band.width();
        r = std::min(l + d, w);
        m_remaining = QRect(r, 0, w - r, h);
        break;
    case tedDown:
        b = m_band.top();
        t = std::max(b - d, 0);
        m_remaining = QRect(0, 0, w, t);
        break;
    default:
        t = m_band.top() + m_band.height();
        b = std::min(t + d, h);
        m_remaining = QRect(0, b, w, h - b);
        break;
    }
    m_band = QRect(l, t, r - l, b - t);

    QImage& canvas = data.canvas();
    const QImage& next = *data.destination;
    copyRect(next, canvas, m_band);
    if (!m_remaining.isEmpty()) {
        if (isHorizontal(effectiveDirection())) {
            // The column at the band's left edge, stretched across the remaining part row by row.
            const int column = std::min(m_band.left(), w - 1);
            for (int y = 0; y < h; ++y) {
                QRgb* row = reinterpret_cast<QRgb*>(canvas.scanLine(y)) + m_remaining.left();
                std::fill_n(row, m_remaining.width(),
                            reinterpret_cast<const QRgb*>(next.constScanLine(y))[column]);
            }
        } else {
            // The row at the band's top edge, in every row of the remaining part.
            const uchar* line = next.constScanLine(std::min(m_band.top(), h - 1));
            for (int y = m_remaining.top(); y <= m_remaining.bottom(); ++y)
                std::memcpy(canvas.scanLine(y), line, size_t(w) * sizeof(QRgb));
        }
    }
    m_updateRect = m_band | m_remaining;
    m_unchangedRect = QRect();
}

} // namespace lumi::transitions
