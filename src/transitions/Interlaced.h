#pragma once
// Rows or columns revealed in interleaved orders (style 1), or rectangle outlines closing in from the
// edge and opening out from the centre at once (style 2).
#include "transitions/MaskedTransition.h"

#include <vector>

namespace lumi::transitions {

class TInterlacedTransition : public TMaskedTransition {
public:
    QString GetDescription() const override { return QStringLiteral("Interlaced"); }
    int styleCount() const override { return 2; }
    int SubStyleCount(int style) const override { return style == 1 ? 10 : style == 2 ? 1 : 0; }
    int ReverseSubStyle(int style, int subStyle) const override;

    // The lines of style 1 in the order they are revealed (rows or columns by sub-style).
    static std::vector<int> lineOrder(int subStyle, int lineCount);

protected:
    // Also lays out the pass: the line order (style 1) or the inset limit (style 2).
    int CalcUnits(const TTETransitionData& data) override;
    void DrawMask(MaskShape& shape, int position, const TTETransitionData& data, int previous, int step) override;
    bool ClearsMaskAfterFrame() const override { return effectiveStyleNumber() == 2; }

private:
    bool columns() const;
    // Two lines per unit: sub-styles 1 and 2 when smoothing.
    bool pairedLines() const;
    void drawLines(MaskShape& shape, int position, int previous, int width, int height);
    void drawOutlines(MaskShape& shape, int position, int previous, int width, int height);

    std::vector<int> m_order;
    int m_lineLimit = 0;
};

} // namespace lumi::transitions
