#pragma once
// The new picture fuses into the old one through an 8 x 8 pattern tiled over the frame: each unit sets
// more cells of the pattern (rows, columns, growing squares, diagonals, a dither or a spiral), and
// wherever a cell is set the new picture shows.
#include "transitions/TimedTransitionEffect.h"

#include <QPoint>
#include <array>
#include <vector>

namespace lumi::transitions {

class TFuseTransition : public TTimedTransitionEffect {
public:
    static constexpr int kStyleCount = 13;

    QString GetDescription() const override { return QStringLiteral("Fuse"); }
    bool NeedsWorkImage() const override { return true; }
    bool WorkImageIsSource() const override { return true; }

    int Style() const { return m_style; }
    // 1..13, or 0 for a style picked at random once per run; other values are refused.
    void setStyle(int style);
    // The style the run draws: the random pick resolved, and the reversed style when running backwards.
    int effectiveStyleNumber() const;
    std::pair<int, int> effectiveStyle() const override { return {effectiveStyleNumber(), 0}; }

    // 64 units for the dither and the spirals, 8 for the others.
    static int unitsOf(int style);
    // The style that draws the same pattern backwards (the dither has none and stays).
    static int reversedStyle(int style);
    // The pattern cells (x, y in 0..7) that unit `unit` (1-based) of `style` sets.
    static std::vector<QPoint> cellsAt(int style, int unit);

    int Initialize(TTETransitionData& data) override;
    void Finalize(TTETransitionData& data) override;
    void RenderFrame(TTETransitionData& data, int position, int step, int units, int previous) override;

private:
    int m_style = 1;
    int m_randomStyle = 0;
    // One bit per cell, bit x of row y: the cells set so far.
    std::array<quint8, 8> m_pattern{};
};

} // namespace lumi::transitions
