#pragma once
// The shape an effect draws onto its mask for one position, as horizontal spans of pixels. The masked
// base turns the spans into mask bits (hard edge) or grey levels (soft edge).
#include <QPoint>
#include <QRect>
#include <vector>

namespace lumi::transitions {

struct Span {
    int y;
    int x0, x1; // x1 exclusive
};

class MaskShape {
public:
    // Spans outside (0, 0, width, height) are cut off.
    void reset(int width, int height);
    void addSpan(int y, int x0, int x1);
    void addRect(const QRect& rect);
    // The filled ellipse inside `bounds` (right and bottom exclusive): the pixels whose centres lie
    // inside it, edge included.
    void addEllipse(const QRect& bounds);
    // The filled polygon whose vertices are given in half-pixel units (twice the pixel coordinate), so
    // that corners may sit between pixels. A pixel is inside when its centre is; a centre on an edge
    // goes to the polygon on the edge's right or lower side, so polygons sharing an edge never share
    // a pixel and leave none out between them.
    void addPolygon(const std::vector<QPoint>& halfPixelPoints);
    const std::vector<Span>& spans() const { return m_spans; }
    bool empty() const { return m_spans.empty(); }

private:
    int m_width = 0, m_height = 0;
    std::vector<Span> m_spans;
};

} // namespace lumi::transitions
