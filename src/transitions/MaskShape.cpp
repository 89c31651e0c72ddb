#include "transitions/MaskShape.h"

#include <algorithm>
#include <cmath>

namespace lumi::transitions {

void MaskShape::reset(int width, int height) {
    m_width = width;
    m_height = height;
    m_spans.clear();
}

void MaskShape::addSpan(int y, int x0, int x1) {
    if (y < 0 || y >= m_height)
        return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, m_width);
    if (x1 > x0)
        m_spans.push_back({y, x0, x1});
}

void MaskShape::addRect(const QRect& rect) {
    const int top = std::max(rect.top(), 0), bottom = std::min(rect.bottom(), m_height - 1);
    for (int y = top; y <= bottom; ++y)
        addSpan(y, rect.left(), rect.right() + 1);
}

namespace {
// floor(sqrt(v)) for v >= 0, exact for integers.
qint64 isqrt(qint64 v) {
    qint64 r = qint64(std::sqrt(double(v)));
    while (r * r > v)
        --r;
    while ((r + 1) * (r + 1) <= v)
        ++r;
    return r;
}
// floor(a / 2) and ceil(a / 2) for negative a too.
qint64 floorHalf(qint64 a) { return a >= 0 ? a / 2 : -((-a + 1) / 2); }
qint64 ceilHalf(qint64 a) { return -floorHalf(-a); }
// ceil(a / b) for b > 0.
qint64 ceilDiv(qint64 a, qint64 b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }
} // namespace

void MaskShape::addEllipse(const QRect& bounds) {
    // In doubled coordinates: centre (cx2, cy2) = left + right, top + bottom; radii rx2, ry2 = width,
    // height. A pixel (px, py) is inside when ((2px + 1 - cx2) / rx2)^2 + ((2py + 1 - cy2) / ry2)^2 <= 1.
    const qint64 l = bounds.left(), t = bounds.top();
    const qint64 r = qint64(bounds.right()) + 1, b = qint64(bounds.bottom()) + 1;
    const qint64 rx2 = r - l, ry2 = b - t;
    if (rx2 <= 0 || ry2 <= 0)
        return;
    const qint64 cx2 = l + r, cy2 = t + b;
    const int top = int(std::max<qint64>(t, 0)), bottom = int(std::min<qint64>(b - 1, m_height - 1));
    for (int py = top; py <= bottom; ++py) {
        const qint64 dy = 2 * qint64(py) + 1 - cy2;
        // dx^2 * ry2^2 <= rx2^2 * (ry2^2 - dy^2)
        const qint64 rest = ry2 * ry2 - dy * dy;
        if (rest < 0)
            continue;
        qint64 dxMax;
        if (rx2 == ry2) {
            dxMax = isqrt(rest);
        } else {
            const double v = double(rx2) * double(rx2) * double(rest) / double(ry2 * ry2);
            dxMax = qint64(std::floor(std::sqrt(v)));
        }
        // |2px + 1 - cx2| <= dxMax
        const qint64 x0 = ceilHalf(cx2 - 1 - dxMax), x1 = floorHalf(cx2 - 1 + dxMax);
        if (x1 >= x0)
            addSpan(py, int(std::max<qint64>(x0, -1)), int(std::min<qint64>(x1 + 1, qint64(m_width) + 1)));
    }
}

void MaskShape::addPolygon(const std::vector<QPoint>& points) {
    const size_t n = points.size();
    if (n < 3)
        return;
    int lo = points[0].y(), hi = lo;
    for (const QPoint& p : points) {
        lo = std::min(lo, p.y());
        hi = std::max(hi, p.y());
    }
    // Pixel rows whose centre line 2y + 1 lies in [lo, hi).
    const int top = int(std::max<qint64>(0, ceilHalf(qint64(lo) - 1)));
    const int bottom = int(std::min<qint64>(m_height - 1, ceilHalf(qint64(hi) - 1) - 1));
    std::vector<qint64> crossings;
    for (int y = top; y <= bottom; ++y) {
        const qint64 line = 2 * qint64(y) + 1;
        crossings.clear();
        for (size_t i = 0; i < n; ++i) {
            QPoint a = points[i], b = points[(i + 1) % n];
            if (a.y() > b.y())
                std::swap(a, b);
            if (line < a.y() || line >= b.y()) // half-open: a vertex row belongs to the edge below it
                continue;
            // The crossing X = a.x + (line - a.y) * dx / dy; the first pixel right of it has 2x + 1 >= X.
            const qint64 dy = b.y() - a.y(), num = (line - a.y()) * qint64(b.x() - a.x());
            crossings.push_back(ceilDiv((qint64(a.x()) - 1) * dy + num, 2 * dy));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const qint64 x0 = std::max<qint64>(crossings[i], 0), x1 = std::min<qint64>(crossings[i + 1], m_width);
            if (x1 > x0)
                addSpan(y, int(x0), int(x1));
        }
    }
}

} // namespace lumi::transitions
