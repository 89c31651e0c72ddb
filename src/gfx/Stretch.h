#pragma once
// Nearest-neighbour stretching over the whole target.
#include <QImage>

namespace lumi::gfx {

// A `width` x `height` RGB32 copy of `source`, each target pixel taking the source pixel its centre
// falls in; the aspect ratio is the target's. Null when the size is refused or either is empty.
QImage stretchNearest(const QImage& source, int width, int height);

} // namespace lumi::gfx
