#pragma once
// Starting the unpacked player on the show, through the bundled libraries.
#include <string>

namespace lumi::portable {

// Runs "<runtime>/bin/lumi play <package>" and waits for it; returns its exit status (128 + signal when
// it was killed). Signals that would end this program are passed on to the player, which also inherits
// `inherited` (when not -1): a claim that then lasts as long as the player, should this program be killed.
int runPlayer(const std::string& runtime, const std::string& package, int inherited);

} // namespace lumi::portable
