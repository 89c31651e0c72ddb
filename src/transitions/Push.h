#pragma once
// The new picture pushes the old one out of the frame: both move together in the direction of travel.
#include "transitions/TimedTransitionEffect.h"

namespace lumi::transitions {

class TPushTransition : public TTimedTransitionEffect {
public:
    TPushTransition() { setAllowedDirections(kStraightDirections, show::tedDown); }

    QString GetDescription() const override { return QStringLiteral("Push"); }
    // The screen keeps the old picture and is scrolled in place; only a covered rectangle, whose
    // screen cannot be scrolled, needs the snapshot to draw every frame from.
    bool NeedsSourceSnapshot() const override;
    bool covered() const { return m_covered; }

    int Initialize(TTETransitionData& data) override;
    void RenderFrame(TTETransitionData& data, int position, int step, int units, int previous) override;

private:
    mutable bool m_covered = false;
};

} // namespace lumi::transitions
