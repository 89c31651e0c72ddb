/*
 * Turns a run's frame count and swallowed error into one user line, checking total failure before
 * a partial failure and a frameless run.
 */
#include "transitions/RunReport.h"

namespace lumi::transitions {

QString RunReport::summary() const {
    if (drewNothing())
        return QStringLiteral("nothing could be drawn: %1").arg(error);
    if (!error.isEmpty())
        return QStringLiteral("the effect stopped after %1 frames: %2").arg(frames).arg(error);
    if (frames == 0)
        return QStringLiteral("the effect presented no frames; the screen shows the final picture at once");
    return {};
}

} // namespace lumi::transitions
