#pragma once
// Gives a zoom effect its data from the slide before `slide`: that slide's picture frame less its
// border, the areas of its captions (kept untouched), and the show's last picture.
#include "show/Slide.h"
#include "transitions/Zoom.h"

namespace lumi::transitions {

void prepareZoom(TZoomTransition& zoom, show::TTransition& owner, show::TSlide* slide, const QImage& newBitmap);

} // namespace lumi::transitions
