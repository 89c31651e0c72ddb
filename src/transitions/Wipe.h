#pragma once
// Uncovers the new picture with a straight edge crossing the frame (optionally led by a band of
// dithered noise), a rectangle growing from a corner, closing in from the edges or opening out from
// the centre.
#include "transitions/TimedTransitionEffect.h"
#include "transitions/WipeNoise.h"

#include <optional>

namespace lumi::transitions {

class TWipeTransition : public TTimedTransitionEffect {
public:
    TWipeTransition();

    // The band's pattern costs a byte per pixel of the band's length; a band past this only delays
    // the wipe further and is taken as this wide.
    static constexpr int kMaxBand = 4096;

    // Kept as set; only the straight directions use it (see bandInEffect).
    int BandWidth = 50;
    // The band the run uses: BandWidth (0..kMaxBand) for the straight directions, else 0.
    int bandInEffect() const;

    QString GetDescription() const override { return QStringLiteral("Wipe"); }
    bool NeedsSourceSnapshot() const override { return bandInEffect() > 0; }
    bool NeedsWorkImage() const override { return bandInEffect() > 0; }

    int Initialize(TTETransitionData& data) override;
    void RenderFrame(TTETransitionData& data, int position, int step, int units, int previous) override;

    // The band's pattern, kept between runs while the band, the frame and the direction match.
    const std::optional<WipeNoise>& noise() const { return m_noise; }
    // Where the band read the pattern in the last frame, along the band.
    int maskOffset() const { return m_maskOffset; }

private:
    void renderStraight(TTETransitionData& data, int position, int previous);
    void renderBand(TTETransitionData& data, const QRect& bandRect);
    // The rectangle wiped at `position` (for tedIn the part not yet wiped).
    QRect areaAt(int position) const;

    int m_units = 0;
    int m_band = 0;
    int m_width = 0, m_height = 0;
    show::TTEEffectDirection m_runDirection = show::tedRight;
    std::optional<WipeNoise> m_noise;
    int m_maskOffset = 0;
};

} // namespace lumi::transitions
