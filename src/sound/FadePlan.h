#pragma once
// How a fade steps: at most one step per volume unit, `intervalMs` apart, each `increment` (negative
// when fading down). No steps: the target is set at once.
namespace lumi::sound {

struct FadePlan {
    int steps = 0; // signed: negative when fading down
    int intervalMs = 0;
    int increment = 0;
};

FadePlan planFade(int startVolume, int targetVolume, int durationMs);

// Rounds to the nearest integer, halves to the even neighbour.
int roundHalfEven(double value);

} // namespace lumi::sound
