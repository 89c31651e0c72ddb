#pragma once
// The random numbers of the transitions: the pick from the pool and the effects' random styles.
#include <QtGlobal>

namespace lumi::transitions {

// Seeded from the time at start; reseeding makes runs repeatable (tests, `lumi transition --seed`).
void seedRandom(quint32 seed);
// A uniform integer in lo..hi (both included).
int randomBetween(int lo, int hi);

} // namespace lumi::transitions
