#pragma once
#include <QtGlobal>

namespace lumi::launcher {

// The bar's position for `done` of `total` bytes of a pass: 1 + 1000 * done / total, rounded to the
// nearest, in 64 bits, kept within 1..1001. Needs total > 0.
int progressPosition(qint64 done, qint64 total);

} // namespace lumi::launcher
