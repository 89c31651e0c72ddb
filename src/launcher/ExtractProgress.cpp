#include "launcher/ExtractProgress.h"

#include <algorithm>

namespace lumi::launcher {

int progressPosition(qint64 done, qint64 total) {
    done = std::clamp<qint64>(done, 0, total);
    // done <= total, so 1000 * done stays far inside 64 bits for any file size.
    const qint64 permille = (1000 * done + total / 2) / total;
    return int(1 + permille);
}

} // namespace lumi::launcher
