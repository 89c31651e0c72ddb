#pragma once
// Copies that move or scale whole pictures: the drawing of the effects that slide, roll or pan.
#include <QImage>
#include <QRect>

namespace lumi::transitions {

// All of `from` scaled into `area` of `to`, clipped to `to`. Nearest sample, so scaled copies drop or
// repeat whole lines rather than blend them: each target pixel takes the source pixel its centre
// falls in. Nothing is drawn when either is empty.
void scaleInto(const QImage& from, QImage& to, const QRect& area);

// Moves the pixels of `image` that lie at `dst - delta` to `dst`; both places are clipped to the
// image and may overlap.
void scrollWithin(QImage& image, const QRect& dst, const QPoint& delta);

// Draws `picture` placed with its top-left at `offset` into `area` of `to` (clipped to both).
void drawPlaced(const QImage& picture, const QPoint& offset, QImage& to, const QRect& area);

} // namespace lumi::transitions
