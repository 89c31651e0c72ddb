#pragma once
// How a run went, for tools that drive the engine by hand: the player swallows the engine's errors
// and shows what is on screen; a tool tells its user.
#include <QString>

namespace lumi::transitions {

struct RunReport {
    int frames = 0; // frames presented
    QString error;  // what the run swallowed (LastRunError()); empty when it went well

    // No frame and a failure: the screen still shows what it showed before the run.
    bool drewNothing() const { return frames == 0 && !error.isEmpty(); }
    // One line for the user about a run that failed or presented no frames; empty for a good run.
    QString summary() const;
};

} // namespace lumi::transitions
