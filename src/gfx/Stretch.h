#pragma once
// Nearest-neighbour stretching over the whole target.
#include <QImage>

namespace lumi::gfx {

// A `width` x `height` RGB32 copy of `source`, each target pixel taking the source pixel its centre
// falls in; the aspect ratio is the target's. Null when the size is refused or either is empty.
QImage stretchNearest(const QImage& source, int width, int height);

enum class Turn { None, Quarter, Half, ThreeQuarters }; // clockwise

// The same as stretching `source` to the turned size (height x width for quarter turns) and then
// turning it, so that the result is `width` x `height`; in one pass and one allocation.
QImage stretchNearestTurned(const QImage& source, int width, int height, Turn turn);

} // namespace lumi::gfx
