#pragma once
// Circles growing from, or shrinking onto, the centre (style 1), a corner (style 2) or the middle of
// an edge (style 3).
#include "transitions/MaskedTransition.h"

namespace lumi::transitions {

class TCircleTransition : public TMaskedTransition {
public:
    QString GetDescription() const override { return QStringLiteral("Circle"); }
    int styleCount() const override { return 3; }
    int SubStyleCount(int style) const override;
    int ReverseSubStyle(int style, int subStyle) const override;

protected:
    int CalcUnits(const TTETransitionData& data) override;
    void DrawMask(MaskShape& shape, int position, const TTETransitionData& data, int previous, int step) override;
    bool CopiesOnlyNewPixels() const override { return true; }
    bool InvertsMask() const override { return shrinking(); }

private:
    bool shrinking() const;
    QPoint centre(int width, int height) const;
};

} // namespace lumi::transitions
