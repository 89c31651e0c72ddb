#pragma once
// Every line of the new picture runs in from the starting edge at its own random speed: each frame,
// each line moves on by 0 to 3 times the frame's step.
#include "transitions/MaskedTransition.h"

#include <vector>

namespace lumi::transitions {

class TWaterfallTransition : public TMaskedTransition {
public:
    TWaterfallTransition() { setAllowedDirections(kStraightDirections, show::tedDown); }

    QString GetDescription() const override { return QStringLiteral("Waterfall"); }

    int Initialize(TTETransitionData& data) override;
    void RenderFrame(TTETransitionData& data, int position, int step, int units, int previous) override;

    // How far each line has run from the starting edge: one per column for down and up, one per row
    // for right and left.
    const std::vector<quint16>& fronts() const { return m_fronts; }

protected:
    int CalcUnits(const TTETransitionData& data) override;
    void DrawMask(MaskShape& shape, int position, const TTETransitionData& data, int previous,
                  int step) override;

private:
    std::vector<quint16> m_fronts;
    // This frame's speed of every line, 0..3, drawn once per frame whatever the edge.
    std::vector<quint8> m_speeds;
};

} // namespace lumi::transitions
