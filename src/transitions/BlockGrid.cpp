/*
 * Builds the block effect's grid and the orders in which its blocks turn. make derives the column
 * and row counts with gridCount and cuts the frame at edges whose last one is pinned to the frame
 * size. blockOrder either shuffles the indices or takes forwardOrder, which it reverses for even
 * sub-styles or interleaves from both ends for dual runs. Indices are row * cols + col, as
 * BlockGrid::block reads them.
 */
#include "transitions/BlockGrid.h"

#include "transitions/Random.h"

#include <algorithm>
#include <cmath>

namespace lumi::transitions {

namespace {
// In the default rounding mode, std::nearbyint sends halves to the even neighbour: 2.5 gives 2 and
// 3.5 gives 4.
int roundEven(double v) {
    return int(std::nearbyint(v));
}

// The puzzle limit applies to explicit counts too. A frame 100 wide with blocks of 5 gives 20
// columns of 5 pixels, which is under 15, so the count becomes 100 / 15 = 6. A frame under 15
// pixels gives 0, which the clamp raises to 1.
int gridCount(int given, int extent, int blockSize, bool puzzle) {
    int count = given > 0 ? given : std::max(1, roundEven(double(extent) / std::max(blockSize, 1)));
    if (puzzle && extent / count < 15) count = extent / 15;
    return std::clamp(count, 1, std::max(extent, 1));
}

// The last edge is pinned to the extent, so rounding never leaves an uncovered strip: 100 cut in 3
// gives 0, 33, 67, 100.
std::vector<int> edges(int extent, int count) {
    std::vector<int> e(static_cast<size_t>(count) + 1);
    const double size = double(extent) / count;
    for (int i = 0; i < count; ++i)
        e[size_t(i)] = roundEven(size * i);
    e[size_t(count)] = extent;
    return e;
}

// A clockwise spiral from the top-left block inwards, first along the top row.
std::vector<int> clockwiseSpiral(int cols, int rows) {
    std::vector<int> order;
    order.reserve(size_t(cols) * size_t(rows));
    int top = 0, bottom = rows - 1, left = 0, right = cols - 1;
    // Each pass peels one ring. The two guards keep a lone last row or column from being listed
    // twice. With 3 columns and 2 rows the order is 0, 1, 2, 5, 4, 3.
    while (top <= bottom && left <= right) {
        for (int c = left; c <= right; ++c)
            order.push_back(top * cols + c);
        for (int r = top + 1; r <= bottom; ++r)
            order.push_back(r * cols + right);
        if (top < bottom)
            for (int c = right - 1; c >= left; --c)
                order.push_back(bottom * cols + c);
        if (left < right)
            for (int r = bottom - 1; r > top; --r)
                order.push_back(r * cols + left);
        ++top, --bottom, ++left, --right;
    }
    return order;
}

// The forward order of an odd sub-style of styles 2 to 4.
std::vector<int> forwardOrder(int style, int subStyle, int cols, int rows) {
    const int n = cols * rows;
    std::vector<int> order(static_cast<size_t>(n));
    if (style == 4) {
        order = clockwiseSpiral(cols, rows);
        if (subStyle == 3) // counter-clockwise from the top-right: the same spiral mirrored
            for (int& index : order)
                index = index / cols * cols + (cols - 1 - index % cols);
        return order;
    }
    // Style 2 sub-style 3 starts at the bottom row, and 5 and 7 go column by column from the left
    // or the right. Style 3 sub-style 1 snakes along the rows, and 3 snakes down and up the
    // columns. All others stay row-major.
    for (int i = 0; i < n; ++i) {
        int row = i / cols, col = i % cols; // rows from the top, each left to right
        if (style == 2 && subStyle == 3) {
            row = rows - 1 - i / cols;
        } else if (style == 2 && (subStyle == 5 || subStyle == 7)) {
            row = i % rows;
            col = subStyle == 5 ? i / rows : cols - 1 - i / rows;
        } else if (style == 3 && subStyle == 1) {
            if (row % 2) col = cols - 1 - col;
        } else if (style == 3 && subStyle == 3) {
            col = i / rows;
            row = col % 2 ? rows - 1 - i % rows : i % rows;
        }
        order[size_t(i)] = row * cols + col;
    }
    return order;
}
} // namespace

BlockGrid BlockGrid::make(int width, int height, int blockWidth, int blockHeight, int cols, int rows,
                          bool puzzle) {
    BlockGrid grid;
    grid.width = width;
    grid.height = height;
    grid.cols = gridCount(cols, width, blockWidth, puzzle);
    grid.rows = gridCount(rows, height, blockHeight, puzzle);
    grid.xs = edges(width, grid.cols);
    grid.ys = edges(height, grid.rows);
    return grid;
}

std::vector<int> blockOrder(int style, int subStyle, int cols, int rows, bool dual) {
    const int n = cols * rows;
    std::vector<int> order(static_cast<size_t>(n));
    if (style <= 1) {
        for (int i = 0; i < n; ++i)
            order[size_t(i)] = i;
        for (int i = 0; i < n; ++i)
            std::swap(order[size_t(i)], order[size_t(randomBetween(0, n - 1))]);
        return order;
    }
    // An even sub-style is the reverse of the odd one just below it.
    const bool backwards = subStyle % 2 == 0;
    order = forwardOrder(style, backwards ? subStyle - 1 : subStyle, cols, rows);
    if (dual) {
        // Alternately from the start and the end; this covers both ends, so even sub-styles run forwards.
        std::vector<int> alternating(static_cast<size_t>(n));
        // With n = 5 the positions taken are 0, 4, 1, 3, 2.
        for (int k = 1; k <= n; ++k)
            alternating[size_t(k) - 1] = order[size_t(k % 2 ? k / 2 : n - k / 2)];
        return alternating;
    }
    if (backwards) std::reverse(order.begin(), order.end());
    return order;
}

} // namespace lumi::transitions
