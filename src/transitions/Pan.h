#pragma once
// Moves a composed slide that is larger than the screen across the frame until the part its direction
// chooses is in view: style 0 slides it in over the old screen, style 1 pushes the old screen out.
#include "transitions/TimedTransitionEffect.h"

namespace lumi::transitions {

class TPanTransition : public TTimedTransitionEffect {
public:
    // `picture` is the whole composed slide; not owned, it must outlive the run.
    explicit TPanTransition(const QImage& picture);

    QString GetDescription() const override { return QStringLiteral("Pan"); }
    bool AllowsTwoPasses() const override { return false; }
    bool NeedsSourceSnapshot() const override { return false; }

    int Style() const { return m_style; }
    // 0 or 1; other values are refused.
    void setStyle(int style);
    std::pair<int, int> effectiveStyle() const override { return {m_style, 0}; }
    // Drawing stays inside this rectangle of the frame (the slide's focus); empty: the whole frame.
    QRect clipRect;

    int Initialize(TTETransitionData& data) override;
    void RenderFrame(TTETransitionData& data, int position, int step, int units, int previous) override;
    void Finalize(TTETransitionData& data) override;

private:
    const QImage& m_picture;
    int m_style = 0;
    show::TTEEffectDirection m_direction = show::tedLeft;
    QImage m_oldFrame; // style 1: the screen being pushed out
};

} // namespace lumi::transitions
