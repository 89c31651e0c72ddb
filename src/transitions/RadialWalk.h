#pragma once
// The border walk of the radial sweeps: a closed path one pixel outside the frame (its sides rounded up
// to odd lengths, so that the centre falls on a pixel), clockwise from the top-left corner. Walk
// positions run 1..length() and wrap.
#include <QPoint>
#include <QRect>
#include <vector>

namespace lumi::transitions {

class RadialWalk {
public:
    enum Corner : unsigned { TopLeft = 1, TopRight = 2, BottomRight = 4, BottomLeft = 8, AllCorners = 15 };

    RadialWalk(int width, int height);
    int oddWidth() const { return m_w; }
    int oddHeight() const { return m_h; }
    int length() const { return 2 * (m_w + m_h + 2); }
    QPoint centre() const { return {m_w / 2, m_h / 2}; }
    // The border point at walk position t (any integer; wrapped).
    QPoint at(int t) const;
    int cornerPosition(Corner corner) const;

    // The slice a hand on `pivot` sweeps over the walk positions t1..t2 (t1 <= t2, not wrapped), as a
    // polygon in half-pixel units: it reaches half a position beyond either end, so that each pixel
    // belongs to the position whose hand passes nearest to it and the slices of neighbouring positions
    // neither overlap nor leave a gap. Corners of the walk inside the slice are vertices when switched on.
    std::vector<QPoint> slice(QPoint pivot, unsigned corners, int t1, int t2) const;
    // The pixels that may lie inside a slice polygon.
    static QRect bounds(const std::vector<QPoint>& halfPixelPoints);

private:
    int m_w, m_h;
};

} // namespace lumi::transitions
