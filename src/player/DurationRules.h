#pragma once
// How long a slide stays, by its Duration: what RemainingTime becomes, whether the slide timer runs,
// and what is asked of the current sound the rule waits for.
#include "show/Types.h"

namespace lumi::player {

enum class SoundWait { None, End, Sync };
enum class TimeRule { Unchanged, TimeLeft, SyncFallback };

struct DurationRule {
    show::TSlideDurationType duration;
    int soundRole;         // the sound the rule waits for (0 foreground, 1 background), or -1
    SoundWait withSound;   // with that sound playing: the timer stays off and this report ends the slide
    TimeRule withoutSound; // otherwise: what RemainingTime becomes
    bool timerWithoutSound;
};

// Without the sound a sync rule waits this long.
constexpr int SyncFallbackMs = 1500;
// The slide timer's longest interval; longer waits run in slices.
constexpr int MaxTimerSliceMs = 60000;

// The rule of a duration; durations outside the members wait for the viewer like sdEnterPressed.
const DurationRule& durationRule(quint8 duration);
// An interval for the slide timer from a remaining time: 1 when nothing is left, else at most a slice.
int timerSlice(int remainingMs);

} // namespace lumi::player
