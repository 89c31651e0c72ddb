#pragma once
// Starting the unpacked player on the show, through the bundled libraries.
#include <string>

namespace lumi::portable {

// Runs "<runtime>/bin/lumi play <package>" and waits for it; returns its exit status (128 + signal when
// it was killed). Signals that would end this program are passed on to the player.
int runPlayer(const std::string& runtime, const std::string& package);

} // namespace lumi::portable
