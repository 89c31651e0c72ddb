/*
 * One Mersenne Twister, seeded from the steady clock on first use, serves both reseeding and
 * bounded draws.
 */
#include "transitions/Random.h"

#include <chrono>
#include <random>

namespace lumi::transitions {

namespace {
std::mt19937& engine() {
    static std::mt19937 e(quint32(std::chrono::steady_clock::now().time_since_epoch().count()));
    return e;
}
} // namespace

void seedRandom(quint32 seed) { engine().seed(seed); }

int randomBetween(int lo, int hi) {
    // A hi at or below lo gives lo without drawing.
    if (hi <= lo)
        return lo;
    return std::uniform_int_distribution<int>(lo, hi)(engine());
}

} // namespace lumi::transitions
