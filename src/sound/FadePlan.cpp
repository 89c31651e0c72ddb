#include "sound/FadePlan.h"

#include <cmath>
#include <cstdlib>

namespace lumi::sound {

int roundHalfEven(double value) {
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff > 0.5)
        return int(floor) + 1;
    if (diff < 0.5)
        return int(floor);
    return std::fmod(floor, 2.0) == 0.0 ? int(floor) : int(floor) + 1;
}

FadePlan planFade(int startVolume, int targetVolume, int durationMs) {
    FadePlan plan;
    const int distance = std::abs(targetVolume - startVolume);
    if (durationMs <= 0 || distance == 0)
        return plan;
    // Counted in 32 bits: a long fade over a small distance has more steps than a short holds, and
    // is capped to one step per volume unit anyway.
    int steps = durationMs / distance;
    if (steps > distance)
        steps = distance;
    if (steps == 0)
        return plan;
    plan.steps = startVolume > targetVolume ? -steps : steps;
    plan.intervalMs = durationMs / steps;
    plan.increment = roundHalfEven(double(distance) / double(plan.steps));
    return plan;
}

} // namespace lumi::sound
