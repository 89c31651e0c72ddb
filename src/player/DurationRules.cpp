/*
 * Finds a slide duration's rule in a fixed table and turns a remaining time into a slide-timer
 * interval.
 */
#include "player/DurationRules.h"

#include <array>

namespace lumi::player {

using namespace lumi::show;

namespace {

// One row per handled duration; the first row is also the answer for any value not in the table.
constexpr std::array<DurationRule, 6> kRules{{
    {sdEnterPressed, -1, SoundWait::None, TimeRule::Unchanged, false},
    {sdTimeElapsed, -1, SoundWait::None, TimeRule::TimeLeft, true},
    {sdForeSoundEnded, 0, SoundWait::End, TimeRule::Unchanged, true},
    {sdBackSoundEnded, 1, SoundWait::End, TimeRule::Unchanged, true},
    {sdForeSoundSync, 0, SoundWait::Sync, TimeRule::SyncFallback, true},
    {sdBackSoundSync, 1, SoundWait::Sync, TimeRule::SyncFallback, true},
}};

} // namespace

const DurationRule& durationRule(quint8 duration) {
    for (const DurationRule& rule : kRules)
        if (rule.duration == duration) return rule;
    return kRules[0];
}

// For example, 90000 ms gives 60000, 250 gives 250, and 0 or a negative value gives 1, so the
// timer never gets a zero interval.
int timerSlice(int remainingMs) {
    if (remainingMs < 1) return 1;
    return remainingMs >= MaxTimerSliceMs ? MaxTimerSliceMs : remainingMs;
}

} // namespace lumi::player
