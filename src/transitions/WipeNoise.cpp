#include "transitions/WipeNoise.h"

#include <algorithm>

namespace lumi::transitions {

using namespace show;

WipeNoise::WipeNoise(int band, int frameLength, TTEEffectDirection direction)
    : m_band(band), m_length(frameLength + kSlack), m_direction(direction),
      m_horizontal(direction == tedRight || direction == tedLeft) {
    Q_ASSERT(band > 0 && frameLength >= 0);
    m_bits.assign(size_t(m_band) * size_t(m_length), 0);
    // Towards the right and down line 0 borders the wiped part; towards the left and up it is the far
    // line. Either way the band is densest next to the wiped part.
    const bool nearFirst = direction == tedRight || direction == tedDown;
    NoiseGenerator random(kSeed);
    for (int line = 0; line < m_band; ++line) {
        const int q = line * 100 / m_band;
        const int k = nearFirst ? 100 - q : std::max(q, 1);
        for (int along = 0; along < m_length; ++along)
            if (random.below(100) <= k) m_bits[index(line, along)] = 1;
    }
}

} // namespace lumi::transitions
