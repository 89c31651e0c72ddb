#pragma once
// Jigsaw pieces over a block grid. Each piece is its block with a round tab on two opposite sides
// and a matching hole in the other two; neighbours have opposite orientations, so every tab fills its
// neighbour's hole and the pieces cover the frame exactly once. Sides on the frame's edge stay
// straight.
#include "transitions/BlockGrid.h"
#include "transitions/MaskShape.h"

#include <map>
#include <tuple>
#include <vector>

namespace lumi::transitions {

class PuzzlePieces {
public:
    explicit PuzzlePieces(const BlockGrid& grid);

    int knob() const { return m_knob; }
    // Adds the piece of block (row, col) to `shape`, in frame coordinates.
    void addPiece(MaskShape& shape, int row, int col);
    // The rectangle the piece can reach: its block grown by the knob on its tab sides, within the frame.
    QRect bounds(int row, int col) const;

private:
    // Tabs on the top and bottom (else on the left and right).
    bool tabsUpDown(int row, int col) const { return (row + col) % 2 == 0; }
    // The piece's spans relative to its block's top-left: one shape per orientation, block size and
    // set of straight (frame-edge) sides.
    const std::vector<Span>& spansFor(int row, int col);
    std::vector<Span> makeSpans(int width, int height, bool upDown, int straightSides) const;

    const BlockGrid& m_grid;
    int m_knob = 0;
    std::map<std::tuple<int, int, bool, int>, std::vector<Span>> m_shapes;
};

} // namespace lumi::transitions
