#pragma once
// Painting a slide's background: colour, black hatch pattern, BMP texture tiled or centred.
#include "show/Background.h"

#include <QImage>

namespace lumi::render {

// Paints `background` into (0, 0, width, height) of `target` (RGB32). A missing texture file is left
// out; one that can't be read as a bitmap raises RenderError.
void PaintBackground(const show::TBackground& background, QImage& target, int width, int height);

} // namespace lumi::render
