#pragma once
// The dithered band that runs ahead of a wipe's edge: a fixed pattern of old and new pixels whose
// density of new pixels falls off across the band, away from the part already wiped.
#include "show/Types.h"

#include <QtGlobal>
#include <vector>

namespace lumi::transitions {

// The linear congruential generator the pattern is drawn with; a fixed seed makes the pattern the
// same in every run.
class NoiseGenerator {
public:
    explicit NoiseGenerator(quint32 seed) : m_seed(seed) {}
    // A number in 0..range-1, taken from the high bits of the next seed.
    int below(int range) {
        m_seed = m_seed * 134775813u + 1u;
        return int((quint64(m_seed) * quint64(range)) >> 32);
    }

private:
    quint32 m_seed;
};

class WipeNoise {
public:
    static constexpr quint32 kSeed = 1642000;
    // The length the pattern runs past the frame, so that each frame can start it at a random offset.
    static constexpr int kSlack = 75;

    // `band` lines across (columns for the horizontal directions, rows for the vertical ones), each
    // `frameLength` + kSlack pixels long; `direction` one of the four straight directions.
    WipeNoise(int band, int frameLength, show::TTEEffectDirection direction);

    int band() const { return m_band; }
    int length() const { return m_length; }
    bool matches(int band, int frameLength, show::TTEEffectDirection direction) const {
        return band == m_band && frameLength + kSlack == m_length && direction == m_direction;
    }
    // Band line `line` (0 at the band's left or top), pixel `along` it: true where the new picture
    // shows, false where the old one stays.
    bool showsNew(int line, int along) const { return m_bits[index(line, along)] != 0; }
    // The pattern as an image of the band: `band` wide and `length` high for the horizontal directions,
    // `length` wide and `band` high for the vertical ones.
    const uchar* row(int y) const {
        return m_bits.data() + size_t(y) * size_t(m_horizontal ? m_band : m_length);
    }

private:
    size_t index(int line, int along) const {
        return m_horizontal ? size_t(along) * size_t(m_band) + size_t(line)
                            : size_t(line) * size_t(m_length) + size_t(along);
    }

    int m_band;
    int m_length;
    show::TTEEffectDirection m_direction;
    bool m_horizontal;
    std::vector<uchar> m_bits; // 1 where the new picture shows
};

} // namespace lumi::transitions
