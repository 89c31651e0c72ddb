#pragma once
// The grid of the block effect and the orders in which its blocks turn.
#include <QRect>
#include <vector>

namespace lumi::transitions {

struct BlockGrid {
    int width = 0, height = 0;
    int cols = 1, rows = 1;
    // Column and row edges: cols + 1 and rows + 1 of them, from 0 to the frame's width and height.
    std::vector<int> xs, ys;

    // `cols` or `rows` above 0 are taken as they are; otherwise they come from the block size. With
    // `puzzle`, pieces are at least 15 pixels wide and high where the frame allows.
    static BlockGrid make(int width, int height, int blockWidth, int blockHeight, int cols, int rows,
                          bool puzzle);

    int count() const { return cols * rows; }
    // Block `index` (row by row from the top-left) in frame coordinates.
    QRect block(int index) const { return block(index / cols, index % cols); }
    QRect block(int row, int col) const {
        return QRect(xs[size_t(col)], ys[size_t(row)], xs[size_t(col) + 1] - xs[size_t(col)],
                     ys[size_t(row) + 1] - ys[size_t(row)]);
    }
    bool onePixelBlocks() const { return cols == width && rows == height; }
};

// The block indices (row * cols + col) in the order they turn, for a style (1 random, 2 sweeps,
// 3 snakes, 4 spirals) and the sub-style in effect. With `dual` the order alternates between its start
// and its end, so a unit can turn one block from each end. Style 1 draws from the shared random numbers.
std::vector<int> blockOrder(int style, int subStyle, int cols, int rows, bool dual);

} // namespace lumi::transitions
