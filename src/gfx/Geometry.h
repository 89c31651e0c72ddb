#pragma once
// Geometry helpers named for what they mean, so call sites do not repeat the arithmetic.
#include "gfx/TruncToInt.h"

#include <QRect>
#include <QSize>

namespace lumi::gfx {

// Start of an extent `inner` centred in `outer`: (outer - inner) / 2.0, truncated toward zero.
inline int centredStart(int outer, int inner) { return TruncToInt((static_cast<long double>(outer) - inner) / 2.0L); }

// `value` times `factor`, truncated toward zero.
inline int scaledBy(int value, long double factor) { return TruncToInt(value * factor); }

// A rectangle given by its edges, right and bottom exclusive (the platform's RECT).
inline QRect rectFromEdges(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

} // namespace lumi::gfx
