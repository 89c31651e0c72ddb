#pragma once
// Fades the old picture into the new one over 255 levels.
#include "transitions/TimedTransitionEffect.h"

namespace lumi::transitions {

class TBlendTransition : public TTimedTransitionEffect {
public:
    static constexpr int kUnits = 255;

    QString GetDescription() const override { return QStringLiteral("Alpha blend"); }
    bool NeedsWorkImage() const override { return true; }

    int Initialize(TTETransitionData& data) override;
    void RenderFrame(TTETransitionData& data, int position, int step, int units, int previous) override;
};

} // namespace lumi::transitions
