#pragma once
// The new picture is revealed from one edge while its leading line is smeared, as streaks, over the
// part of the frame it has not reached yet.
#include "transitions/TimedTransitionEffect.h"

namespace lumi::transitions {

class TDripTransition : public TTimedTransitionEffect {
public:
    TDripTransition() { setAllowedDirections(kStraightDirections, show::tedLeft); }

    QString GetDescription() const override { return QStringLiteral("Drip"); }
    bool AllowsTwoPasses() const override { return false; }
    // Every frame covers the whole frame with the band and the streaks: the old picture is never read.
    bool NeedsSourceSnapshot() const override { return false; }
    bool NeedsWorkImage() const override { return !isHorizontal(Direction()); }

    int Initialize(TTETransitionData& data) override;
    void RenderFrame(TTETransitionData& data, int position, int step, int units, int previous) override;

    // The band revealed by the last frame and the part of the frame not revealed yet.
    QRect band() const { return m_band; }
    QRect remaining() const { return m_remaining; }

private:
    QRect m_band, m_remaining;
};

} // namespace lumi::transitions
