#pragma once
// Scaling a working copy's design geometry to the output bitmap.
#include "show/Slide.h"

#include <QSize>

namespace lumi::render {

struct OutputScale {
    long double fx = 1.0L;
    long double fy = 1.0L;
};

// The factors from the show's DesignSize to `output` (both 1 when a design dimension is 0).
OutputScale outputScale(const show::TSlide& slide, QSize output);

// Scales the frame, focus rectangle, zoom settings, block size and visible captions' positions.
// Caption fonts are scaled when drawn (DrawCaption's font scale is the returned fy).
OutputScale ScaleToOutput(show::TSlide& slide, QSize output);

} // namespace lumi::render
