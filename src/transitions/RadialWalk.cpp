/*
 * Walks clockwise one pixel outside the frame and cuts polygon slices from that walk. A slice
 * joins a pivot to the midpoints just beyond two walk positions and adds any switched-on corners
 * that lie between them. bounds turns such a half-pixel polygon back into the pixels it can cover.
 */
#include "transitions/RadialWalk.h"

#include <algorithm>

namespace lumi::transitions {

RadialWalk::RadialWalk(int width, int height) : m_w(width | 1), m_h(height | 1) {}

QPoint RadialWalk::at(int t) const {
    const int n = length();
    // Any t wraps into 1..n: with n 16, t 0 gives 16 and t 17 gives 1. For a 3x3 frame the corners
    // fall at 1 (-1, -1), 5 (3, -1), 9 (3, 3) and 13 (-1, 3), and each one starts a side.
    t = ((t - 1) % n + n) % n + 1;
    if (t < m_w + 2)
        return {t - 2, -1};
    if (t < m_w + m_h + 3)
        return {m_w, t - m_w - 3};
    if (t < 2 * m_w + m_h + 4)
        return {2 * m_w + m_h + 3 - t, m_h};
    return {-1, 2 * m_w + 2 * m_h + 4 - t};
}

int RadialWalk::cornerPosition(Corner corner) const {
    switch (corner) {
    case TopRight:
        return m_w + 2;
    case BottomRight:
        return m_w + m_h + 3;
    case BottomLeft:
        return 2 * m_w + m_h + 4;
    default:
        return 1;
    }
}

std::vector<QPoint> RadialWalk::slice(QPoint pivot, unsigned corners, int t1, int t2) const {
    const int n = length();
    std::vector<QPoint> points{pivot * 2, at(t1 - 1) + at(t1)};
    std::vector<int> passed;
    for (const Corner corner : {TopLeft, TopRight, BottomRight, BottomLeft}) {
        if (!(corners & corner))
            continue;
        // The corner's first walk position at or after t1.
        const int c = cornerPosition(corner);
        // k is the smallest value with c + k·n at or after t1. With n 16 and c 5, t1 20 gives k 1,
        // so the corner counts at 21; t1 5 counts it at 5 itself.
        const int k = t1 > c ? (t1 - c + n - 1) / n : -((c - t1) / n);
        if (c + k * n <= t2)
            passed.push_back(c + k * n);
    }
    std::sort(passed.begin(), passed.end());
    for (const int t : passed)
        points.push_back(at(t) * 2);
    points.push_back(at(t2) + at(t2 + 1));
    return points;
}

QRect RadialWalk::bounds(const std::vector<QPoint>& points) {
    int x0 = points.front().x(), x1 = x0, y0 = points.front().y(), y1 = y0;
    for (const QPoint& p : points) {
        x0 = std::min(x0, p.x());
        x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
    }
    // Pixel x has its centre at 2x + 1: the centres inside lie in [ceil((x0 - 1) / 2), (x1 - 1) / 2].
    const auto first = [](int v) { return v >= 1 ? v / 2 : -((1 - v) / 2); };
    const auto last = [](int v) { return v >= 1 ? (v - 1) / 2 : -((2 - v) / 2); };
    if (last(x1) < first(x0) || last(y1) < first(y0))
        return {}; // no centre inside: never an inverted rectangle, which Qt would turn round
    return QRect(QPoint(first(x0), first(y0)), QPoint(last(x1), last(y1)));
}

} // namespace lumi::transitions
