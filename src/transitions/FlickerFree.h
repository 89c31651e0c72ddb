#pragma once
// The plain cut: the new picture replaces the old one in a single frame.
#include "transitions/TransitionEffect.h"

namespace lumi::transitions {

class TFlickerFreeTransition : public TTransitionEffect {
public:
    QString GetDescription() const override { return QStringLiteral("Flicker free cut"); }
    bool NeedsSourceSnapshot() const override { return false; }

protected:
    void ExecuteFrames(TTETransitionData& data) override;
};

} // namespace lumi::transitions
