#pragma once
// The one conversion from a real value to a pixel count used by rendering.

namespace lumi::gfx {

// Rounds toward zero through a 64-bit integer and keeps its low 32 bits. Values outside the 64-bit
// range and NaN give 0 (the low half of the processor's "integer indefinite" pattern).
int TruncToInt(long double x);

} // namespace lumi::gfx
