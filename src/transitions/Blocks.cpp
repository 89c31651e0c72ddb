#include "transitions/Blocks.h"

#include "transitions/PixelOps.h"

#include <algorithm>

namespace lumi::transitions {

int TBlockTransition::SubStyleCount(int style) const {
    static constexpr int counts[] = {0, 1, 8, 4, 4};
    return style >= 0 && style <= 4 ? counts[style] : 0;
}

int TBlockTransition::ReverseSubStyle(int style, int subStyle) const {
    // The random order has no direction to reverse.
    if (style == 1 || subStyle < 1) return subStyle;
    return subStyle % 2 ? subStyle + 1 : subStyle - 1;
}

void TBlockTransition::setBlockWidth(int width) {
    m_blockWidth = std::max(width, 1);
    Cols = 0;
}

void TBlockTransition::setBlockHeight(int height) {
    m_blockHeight = std::max(height, 1);
    Rows = 0;
}

int TBlockTransition::CalcUnits(const TTETransitionData& data) {
    m_grid = BlockGrid::make(data.width, data.height, m_blockWidth, m_blockHeight, Cols, Rows, Puzzle);
    m_order = blockOrder(effectiveStyleNumber(), effectiveSubStyle(), m_grid.cols, m_grid.rows,
                         pairsFromBothEnds());
    m_pieces.reset();
    if (Puzzle && !m_grid.onePixelBlocks()) m_pieces.emplace(m_grid);
    const int n = m_grid.count();
    return pairsFromBothEnds() ? (n + 1) / 2 : n;
}

void TBlockTransition::Finalize(TTETransitionData& data) {
    m_order = {};
    m_pieces.reset();
    TMaskedTransition::Finalize(data);
}

std::pair<int, int> TBlockTransition::blocksBetween(int previous, int position) const {
    const int perUnit = pairsFromBothEnds() ? 2 : 1;
    const int n = int(m_order.size());
    return {std::clamp(previous * perUnit, 0, n), std::clamp(position * perUnit, 0, n)};
}

void TBlockTransition::RenderFrame(TTETransitionData& data, int position, int step, int units, int previous) {
    m_dirtyRects->clear(); // this frame's blocks only, whoever presents them
    if (m_pieces || UsesSmoothing() || step > kDirectStepLimit) {
        TMaskedTransition::RenderFrame(data, position, step, units, previous);
        return;
    }
    TTimedTransitionEffect::RenderFrame(data, position, step, units, previous);
    // Few whole blocks: each is copied as it is and presented as its own rectangle; the mask would only
    // add work. They go into the work image, not only onto the screen, so that a later frame through the
    // mask, which presents the work image over a larger rectangle, shows them too.
    const auto [first, last] = blocksBetween(previous, position);
    QRect changed;
    for (int k = first; k < last; ++k) {
        const QRect block = m_grid.block(m_order[size_t(k)]);
        copyRect(*data.destination, *data.work, block);
        m_dirtyRects->add(block);
        changed |= block;
    }
    m_updateRect = changed.isEmpty() ? QRect(0, 0, 1, 1) : changed;
    m_unchangedRect = QRect();
}

void TBlockTransition::DrawMask(MaskShape& shape, int position, const TTETransitionData&, int previous, int) {
    const auto [first, last] = blocksBetween(previous, position);
    const bool listEach = last - first < kDirtyBlockLimit;
    QRect changed;
    for (int k = first; k < last; ++k) {
        const int index = m_order[size_t(k)];
        const int row = index / m_grid.cols, col = index % m_grid.cols;
        QRect reach;
        if (m_pieces) {
            m_pieces->addPiece(shape, row, col);
            reach = m_pieces->bounds(row, col);
        } else {
            reach = m_grid.block(row, col);
            shape.addRect(reach);
        }
        if (listEach) m_dirtyRects->add(reach);
        changed |= reach;
    }
    m_updateRect = changed.isEmpty() ? QRect(0, 0, 1, 1) : changed;
}

} // namespace lumi::transitions
