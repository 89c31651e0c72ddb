#pragma once
// A host that runs the player window modally: shows it, dispatches its messages, timers and input
// until it closes.
#include "player/PlayerHost.h"

namespace lumi::player {

class SlideSounds;

class ModalHost : public PlayerHost {
public:
    // The sounds of the run, for a host that drives time itself.
    virtual void attachSounds(SlideSounds* sounds) { (void)sounds; }
    // Returns when the window has closed (FormClose has run).
    virtual void runModal(PlayerEvents& events) = 0;
};

} // namespace lumi::player
