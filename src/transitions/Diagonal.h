#pragma once
// One-pixel diagonal lines sweeping the frame from a corner (style 1), or two sweeps from opposite
// corners meeting at the middle diagonal or leaving it (style 2).
#include "transitions/MaskedTransition.h"

namespace lumi::transitions {

class TDiagonalTransition : public TMaskedTransition {
public:
    QString GetDescription() const override { return QStringLiteral("Diagonal"); }
    int styleCount() const override { return 2; }
    int SubStyleCount(int style) const override { return style == 1 || style == 2 ? 4 : 0; }
    int ReverseSubStyle(int style, int subStyle) const override;
    // Only the single sweeps blend their edge; a style not picked yet counts as soft, so that the
    // work image is never the source image of a soft run.
    bool UsesSmoothing() const override { return SmoothingLevel() > 0 && effectiveStyleNumber() != 2; }

protected:
    int CalcUnits(const TTETransitionData& data) override { return data.width + data.height - 1; }
    void DrawMask(MaskShape& shape, int position, const TTETransitionData& data, int previous, int step) override;
    bool ClearsMaskAfterFrame() const override { return SmoothingLevel() == 0; }

private:
    // Falling lines run x + y = k - 1, rising lines x - y = k - H; a sweep from the far end counts k
    // down from the last line.
    struct Sweep {
        bool rising;
        bool fromEnd;
    };
    void drawSweep(MaskShape& shape, Sweep sweep, int position, int step, int width, int height);
};

} // namespace lumi::transitions
