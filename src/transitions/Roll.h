#pragma once
// Rolls the old picture up like a sheet from the starting edge, uncovering the new one, or unrolls the
// new picture over the old; the roll shows the picture's lines folded back over it, shaded so that it
// looks round.
#include "transitions/TimedTransitionEffect.h"

#include <vector>

namespace lumi::transitions {

// The shading added to the lines of a roll `width` lines wide: entries 0 to width + 1, the first and
// last 0, rising from -110 at both edges to +110 in the middle.
std::vector<int> rollShadingProfile(int width);

class TRollTransition : public TTimedTransitionEffect {
public:
    TRollTransition();

    QString GetDescription() const override { return QStringLiteral("Roll"); }
    bool NeedsWorkImage() const override { return true; }

    // The roll's width in pixels; values below 1 are refused.
    int Size() const { return m_size; }
    void setSize(int size);
    bool Use3D = true;
    bool Unroll = true;

    int Initialize(TTETransitionData& data) override;
    void RenderFrame(TTETransitionData& data, int position, int step, int units, int previous) override;
    void Finalize(TTETransitionData& data) override;

    // The roll's width at a position of the pass.
    int bandWidthAt(int position) const;

private:
    // A span [first, last) on the axis of travel, counted from the starting edge.
    struct Span {
        int first, last;
    };
    Span bandAt(int position) const;
    QRect onFrame(const Span& span) const;
    void drawBand(QImage& work, const QRect& band, int position);
    void shadeBand(QImage& work, const QRect& band);

    int m_size = 60;
    show::TTEEffectDirection m_direction = show::tedDown;
    bool m_unroll = true;
    bool m_horizontal = false, m_fromFarEdge = false;
    int m_units = 0, m_width = 0, m_height = 0;
    const QImage* m_rolled = nullptr; // the picture being rolled: the new one unrolling, else the old
    QImage m_mirror;                  // the rolled picture mirrored left to right (horizontal rolls)
    std::vector<int> m_profile;
    int m_profileWidth = 0;
};

} // namespace lumi::transitions
