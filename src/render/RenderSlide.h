#pragma once
// Composing one slide of a show headless, as the player composes it after the slide before.
#include "render/CaptionFields.h"
#include "show/SlideShow.h"

#include <QImage>
#include <QSize>

namespace lumi::render {

// Slide `index` (0-based, show order) composed with all flags onto a black `size` bitmap; an Overlay
// slide or one that floats in is composed over the slide before it (composed the same way). Null for an index
// out of range. The bitmap may be larger than `size` for a pan. Raises RenderError as Compose does.
QImage RenderSlide(show::TSlideShow& show, int index, QSize size, const FieldContext* fields = nullptr);

} // namespace lumi::render
