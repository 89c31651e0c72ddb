#pragma once
// Turns a grid of blocks from old to new one after another: in random order, in sweeps, in snakes or
// in spirals, optionally from both ends of the order at once (Dual) and optionally as interlocking
// jigsaw pieces (Puzzle).
#include "transitions/BlockGrid.h"
#include "transitions/MaskedTransition.h"
#include "transitions/PuzzlePieces.h"

#include <optional>

namespace lumi::transitions {

class TBlockTransition : public TMaskedTransition {
public:
    // A frame that turns more units than this goes through the mask (jigsaw pieces always do); the
    // blocks of smaller steps are copied whole.
    static constexpr int kDirectStepLimit = 100;
    // A frame that turns fewer blocks than this lists each one as a changed rectangle.
    static constexpr int kDirtyBlockLimit = 651;

    QString GetDescription() const override { return QStringLiteral("Blocks"); }
    int styleCount() const override { return 4; }
    int SubStyleCount(int style) const override;
    int ReverseSubStyle(int style, int subStyle) const override;

    int BlockWidth() const { return m_blockWidth; }
    int BlockHeight() const { return m_blockHeight; }
    // A size of 0 or less becomes 1; setting a size clears the matching Cols or Rows.
    void setBlockWidth(int width);
    void setBlockHeight(int height);
    // An explicit grid size; 0 derives it from the block size.
    int Cols = 0, Rows = 0;
    bool Puzzle = false;
    bool Dual = false;

    void RenderFrame(TTETransitionData& data, int position, int step, int units, int previous) override;
    void Finalize(TTETransitionData& data) override;

    // The grid of the current pass.
    const BlockGrid& grid() const { return m_grid; }

protected:
    int CalcUnits(const TTETransitionData& data) override;
    void DrawMask(MaskShape& shape, int position, const TTETransitionData& data, int previous,
                  int step) override;
    bool ClearsMaskAfterFrame() const override { return true; }

private:
    bool pairsFromBothEnds() const { return Dual && effectiveStyleNumber() != 1; }
    // The blocks turned by the units after `previous` up to `position`, as indices into the order.
    std::pair<int, int> blocksBetween(int previous, int position) const;

    int m_blockWidth = 50, m_blockHeight = 50;
    BlockGrid m_grid;
    std::vector<int> m_order;
    std::optional<PuzzlePieces> m_pieces;
};

} // namespace lumi::transitions
