#pragma once
// Where SlideCanvas sits in the window: the show's aspect ratio (design height / design width) fitted
// into the window through a round trip in twips (y up), as the design tool measured it, then centred.
#include <QRect>
#include <QSize>
#include <cmath>
#include <cstdlib>

namespace lumi::player {

namespace detail {
// Multiplies and divides with the result rounded half away from zero.
inline int mulDiv(long long a, long long b, long long c) {
    const long long n = a * b;
    const long long q = (std::llabs(n) + std::llabs(c) / 2) / std::llabs(c);
    return int(((n < 0) != (c < 0)) ? -q : q);
}
inline int roundHalfAway(double v) {
    return int(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}
} // namespace detail

inline QRect letterboxCanvas(QSize window, double aspectRatio, int dpi) {
    if (window.isEmpty() || aspectRatio <= 0 || dpi <= 0) return QRect(QPoint(0, 0), window);
    const int twipsWidth = detail::mulDiv(window.width(), 1440, dpi);
    const int twipsHeight = -detail::mulDiv(window.height(), 1440, dpi);
    int width = twipsWidth;
    int height = -detail::roundHalfAway(twipsWidth * aspectRatio);
    if (std::abs(height) > std::abs(twipsHeight)) {
        height = twipsHeight;
        width = -detail::roundHalfAway(twipsHeight / aspectRatio);
    }
    const int w = std::abs(detail::mulDiv(width, dpi, 1440));
    const int h = std::abs(detail::mulDiv(height, dpi, 1440));
    return QRect((window.width() - w) / 2, (window.height() - h) / 2, w, h);
}

} // namespace lumi::player
