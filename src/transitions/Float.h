#pragma once
// Moves what the new slide drew (the region lent by the player: its picture and captions) in from
// outside the frame over the unchanged old screen. Style 1 floats it across and out again.
#include "transitions/TimedTransitionEffect.h"

#include <QRegion>

namespace lumi::transitions {

// Steps needed to move `region` against the direction of travel until it no longer touches `frame`
// (0 when it does not touch it now), and, for `across`, the steps from there that carry it over the
// frame and out on the far side.
int floatUnits(const QRegion& region, const QRect& frame, show::TTEEffectDirection travel,
               int* across = nullptr);

class TFloatTransition : public TTimedTransitionEffect {
public:
    TFloatTransition();

    QString GetDescription() const override { return QStringLiteral("Float"); }
    bool AllowsTwoPasses() const override { return false; }
    bool NeedsSourceSnapshot() const override { return false; }

    int Style() const { return m_style; }
    // 0 or 1; other values are refused.
    void setStyle(int style);
    std::pair<int, int> effectiveStyle() const override { return {m_style, 0}; }
    // The area that moves, in frame coordinates; lent, not owned. None: the whole frame.
    const QRegion* region = nullptr;

    int Initialize(TTETransitionData& data) override;
    void RenderFrame(TTETransitionData& data, int position, int step, int units, int previous) override;
    void Finalize(TTETransitionData& data) override;

private:
    QPoint shiftAt(int position) const;

    int m_style = 0;
    QPoint m_travel; // one step in the direction of travel
    int m_startSteps = 0;
    QRegion m_moving;  // the lent region in its final place
    QImage m_oldFrame; // the old screen
    QImage m_picture;  // the new picture
};

} // namespace lumi::transitions
