#pragma once
// The base of every effect that reveals the new picture through a growing or shrinking shape. A
// subclass draws its shape for a position and sets the update and unchanged rectangles; the base
// turns the shape into pixels: a hard edge through a 1-bit mask, or a soft edge through a grey ramp
// that blends each pixel from old to new over a few units once the moving edge has reached it.
#include "transitions/MaskShape.h"
#include "transitions/TimedTransitionEffect.h"

#include <QRegion>
#include <deque>
#include <vector>

namespace lumi::transitions {

class TMaskedTransition : public TTimedTransitionEffect {
public:
    int Style() const { return m_style; }
    // Refused when equal to the current style or above the style count; resets SubStyle to 1 (0 for
    // style 0, which picks a style at random each run).
    void setStyle(int style);
    int SubStyle() const { return m_subStyle; }
    // Refused when equal to the current sub-style or above SubStyleCount(Style).
    void setSubStyle(int subStyle);
    int SmoothingLevel() const { return m_smoothingLevel; }
    // 0 hard edge, 1..6 soft edge; other values are refused.
    void setSmoothingLevel(int level);

    virtual int styleCount() const { return 1; }
    virtual int SubStyleCount(int style) const { return style > 0 ? 1 : 0; }
    // The sub-style that runs the same shape backwards.
    virtual int ReverseSubStyle(int style, int subStyle) const;
    // Soft edges are in effect.
    virtual bool UsesSmoothing() const { return m_smoothingLevel > 0; }

    // The style and sub-style the run uses (random picks resolved, reversal applied).
    int effectiveStyleNumber() const;
    int effectiveSubStyle() const;
    std::pair<int, int> effectiveStyle() const override { return {effectiveStyleNumber(), effectiveSubStyle()}; }
    // The units of the current pass (the shape's units plus the grey ramp's length when smoothing).
    int unitCount() const { return m_units; }

    bool NeedsWorkImage() const override { return true; }
    bool WorkImageIsSource() const override { return !UsesSmoothing(); }
    int AdjustWidth(int width) const override;

    int Initialize(TTETransitionData& data) override;
    void Finalize(TTETransitionData& data) override;
    void RenderFrame(TTETransitionData& data, int position, int step, int units, int previous) override;

protected:
    virtual int CalcUnits(const TTETransitionData& data) = 0;
    // Adds the shape for `position` to `shape` and sets m_updateRect and m_unchangedRect. A shape that
    // is thin and spread out (lines, slices) may also list rectangles covering it in m_dirtyRects: only
    // those are then copied or blended.
    virtual void DrawMask(MaskShape& shape, int position, const TTETransitionData& data, int previous, int step) = 0;
    virtual bool CopiesOnlyNewPixels() const { return false; }
    virtual bool ClearsMaskAfterFrame() const { return false; }
    // The shape marks what stays old.
    virtual bool InvertsMask() const { return false; }
    // The units the shape itself runs through (CalcUnits of this pass).
    int shapeUnits() const { return m_shapeUnits; }

private:
    void pickRandomStyles();
    void renderHard(TTETransitionData& data, int position, int step, int previous);
    void renderSoft(TTETransitionData& data, int position, int previous);
    void copyNewPixels(TTETransitionData& data, const QRect& rect);
    // Pen white (keep old) or black (show new) over one span of the 1-bit mask.
    void setMaskBits(const Span& span, bool white);
    void fillGrey(quint8 grey, const std::vector<QRect>& bands, bool complement);

    int m_style = 1;
    int m_subStyle = 1;
    int m_smoothingLevel = 0;
    int m_randomStyle = 0;
    int m_randomSubStyle = 0;
    int m_units = 0;
    int m_shapeUnits = 0;
    int m_width = 0, m_height = 0;
    MaskShape m_shape;

    // Hard edge: set bits keep the old picture; most significant bit first, rows padded to 32 bits.
    std::vector<uchar> m_mask, m_accumulated;
    int m_maskStride = 0;

    // Soft edge: 255 keeps the old picture, 0 shows the new one.
    std::vector<uchar> m_grey;
    int m_greyStride = 0;
    int m_rampStep = 0, m_rampSteps = 0, m_rampTop = 0, m_rampBottom = 0;
    // Areas drawn in recent frames whose pixels are still on the ramp, with the newest unit drawn.
    struct RampArea {
        int newestUnit;
        std::vector<QRect> rects;
    };
    std::deque<RampArea> m_ramp;
    std::vector<int> m_rowStart; // index of the first span of each row, for complement fills
};

} // namespace lumi::transitions
