// The blocks: the grid and its rounding, the orders of every style, the jigsaw pieces, and every frame
// of runs on the direct and the masked path against the blocks turned so far.
#include "TransitionTestSupport.h"

#include "transitions/Blocks.h"
#include "transitions/Random.h"

#include <gtest/gtest.h>

#include <set>

namespace lumi::transitions {
namespace {

using namespace show;
using test::newPicture;
using test::oldPicture;

struct GridCase {
    int width, height, blockWidth, blockHeight, cols, rows;
    bool puzzle;
    std::vector<int> xs, ys; // the column and row edges wanted
};

TEST(BlockGrid, RoundsTheBlockSizeAndKeepsPiecesAtLeast15Pixels) {
    const GridCase cases[] = {
        {640, 480, 100, 100, 0, 0, false, {0, 107, 213, 320, 427, 533, 640}, {0, 96, 192, 288, 384, 480}},
        // ties go to the even neighbour: 2.5 -> 2, 7.5 -> 8
        {10, 6, 3, 2, 4, 0, false, {0, 2, 5, 8, 10}, {0, 2, 4, 6}},
        {64, 48, 100, 100, 0, 0, false, {0, 64}, {0, 48}}, // a block larger than the frame
        {1, 1, 1, 1, 0, 0, false, {0, 1}, {0, 1}},
        {3, 2, 1, 1, 0, 0, false, {0, 1, 2, 3}, {0, 1, 2}},
        {64, 48, 1, 1, 5, 3, false, {0, 13, 26, 38, 51, 64}, {0, 16, 32, 48}}, // explicit columns and rows
        {60, 47, 8, 8, 0, 0, true, {0, 15, 30, 45, 60}, {0, 16, 31, 47}},      // pieces 15 pixels at least
        {8, 8, 8, 8, 0, 0, true, {0, 8}, {0, 8}},                              // smaller than one piece
        {20, 8, 40, 4, 0, 0, false, {0, 20}, {0, 4, 8}},
    };
    for (const GridCase& c : cases) {
        const BlockGrid grid =
            BlockGrid::make(c.width, c.height, c.blockWidth, c.blockHeight, c.cols, c.rows, c.puzzle);
        EXPECT_EQ(grid.xs, c.xs) << c.width << "x" << c.height;
        EXPECT_EQ(grid.ys, c.ys) << c.width << "x" << c.height;
        EXPECT_EQ(grid.cols, int(c.xs.size()) - 1);
        EXPECT_EQ(grid.rows, int(c.ys.size()) - 1);
    }
    // A puzzle of 8-pixel blocks on a 640-pixel frame: 42 columns (640 div 15), not 80.
    EXPECT_EQ(BlockGrid::make(640, 480, 8, 8, 0, 0, true).cols, 42);
}

int unitsOf(int style, int subStyle, bool dual, int width, int height, int blockSize) {
    TBlockTransition blocks;
    blocks.setStyle(style);
    blocks.setSubStyle(subStyle);
    blocks.setBlockWidth(blockSize);
    blocks.setBlockHeight(blockSize);
    blocks.Dual = dual;
    TTETransitionData data;
    data.width = width;
    data.height = height;
    const int units = blocks.Initialize(data);
    blocks.Finalize(data);
    return units;
}

TEST(Blocks, UnitsAreTheBlocksHalvedWithDual) {
    EXPECT_EQ(unitsOf(2, 1, false, 640, 480, 100), 30);
    EXPECT_EQ(unitsOf(2, 1, true, 640, 480, 100), 15);
    EXPECT_EQ(unitsOf(4, 3, true, 45, 45, 15), 5);     // 9 blocks: the last unit turns one
    EXPECT_EQ(unitsOf(1, 1, true, 640, 480, 100), 30); // the random order turns one at a time
    EXPECT_EQ(unitsOf(3, 2, false, 7, 5, 1), 35);
}

TEST(Blocks, SettersRefuseWhatTheyDoNotAcceptAndSizesClearTheGrid) {
    TBlockTransition blocks;
    EXPECT_EQ(blocks.BlockWidth(), 50);
    blocks.Cols = 4;
    blocks.Rows = 3;
    blocks.setBlockWidth(0);
    EXPECT_EQ(blocks.BlockWidth(), 1);
    EXPECT_EQ(blocks.Cols, 0);
    EXPECT_EQ(blocks.Rows, 3);
    blocks.setBlockHeight(-5);
    EXPECT_EQ(blocks.BlockHeight(), 1);
    EXPECT_EQ(blocks.Rows, 0);
    blocks.setStyle(5);
    EXPECT_EQ(blocks.Style(), 1);
    blocks.setSubStyle(2); // style 1 has one sub-style
    EXPECT_EQ(blocks.SubStyle(), 1);
    blocks.setStyle(2);
    blocks.setSubStyle(9);
    EXPECT_EQ(blocks.SubStyle(), 1);
    blocks.setSubStyle(8);
    EXPECT_EQ(blocks.SubStyle(), 8);
    blocks.setStyle(3);
    blocks.setSubStyle(5);
    EXPECT_EQ(blocks.SubStyle(), 1);
}

TEST(Blocks, ReversalSwapsPairsButNotTheRandomOrder) {
    TBlockTransition blocks;
    const int pairs[][3] = {{2, 1, 2}, {2, 2, 1}, {2, 7, 8}, {3, 3, 4}, {4, 4, 3}, {1, 1, 1}};
    for (const auto& p : pairs)
        EXPECT_EQ(blocks.ReverseSubStyle(p[0], p[1]), p[2]);
    blocks.setStyle(2);
    blocks.setSubStyle(2);
    blocks.Reversed = true;
    EXPECT_EQ(blocks.effectiveSubStyle(), 1);
}

struct OrderCase {
    int style, subStyle, cols, rows;
    bool dual;
    std::vector<int> order; // block indices, row by row from the top-left
};

TEST(BlockOrder, EveryStyleTurnsTheBlocksInItsOrder) {
    // A 4 x 3 grid:  0  1  2  3
    //                4  5  6  7
    //                8  9 10 11
    const OrderCase cases[] = {
        {2, 1, 4, 3, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {2, 2, 4, 3, false, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {2, 3, 4, 3, false, {8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3}},
        {2, 4, 4, 3, false, {3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8}},
        {2, 5, 4, 3, false, {0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11}},
        {2, 7, 4, 3, false, {3, 7, 11, 2, 6, 10, 1, 5, 9, 0, 4, 8}},
        {3, 1, 4, 3, false, {0, 1, 2, 3, 7, 6, 5, 4, 8, 9, 10, 11}},
        {3, 3, 4, 3, false, {0, 4, 8, 9, 5, 1, 2, 6, 10, 11, 7, 3}},
        {3, 4, 4, 3, false, {3, 7, 11, 10, 6, 2, 1, 5, 9, 8, 4, 0}},
        {4, 1, 4, 3, false, {0, 1, 2, 3, 7, 11, 10, 9, 8, 4, 5, 6}},
        {4, 2, 4, 3, false, {6, 5, 4, 8, 9, 10, 11, 7, 3, 2, 1, 0}},
        {4, 3, 4, 3, false, {3, 2, 1, 0, 4, 8, 9, 10, 11, 7, 6, 5}},
        // Dual: alternately from the start and the end; the even sub-style runs its partner forwards.
        {2, 1, 4, 3, true, {0, 11, 1, 10, 2, 9, 3, 8, 4, 7, 5, 6}},
        {2, 2, 4, 3, true, {0, 11, 1, 10, 2, 9, 3, 8, 4, 7, 5, 6}},
        {4, 1, 3, 3, true, {0, 4, 1, 3, 2, 6, 5, 7, 8}},
        // spirals of one row, one column and 2 x 2
        {4, 1, 5, 1, false, {0, 1, 2, 3, 4}},
        {4, 1, 1, 3, false, {0, 1, 2}},
        {4, 3, 2, 2, false, {1, 0, 2, 3}},
    };
    for (const OrderCase& c : cases)
        EXPECT_EQ(blockOrder(c.style, c.subStyle, c.cols, c.rows, c.dual), c.order)
            << c.style << "/" << c.subStyle << " " << c.cols << "x" << c.rows << (c.dual ? " dual" : "");
}

TEST(BlockOrder, TheRandomOrderIsAShuffleThatDiffersFromRunToRun) {
    seedRandom(3);
    const std::vector<int> first = blockOrder(1, 1, 6, 5, false), second = blockOrder(1, 1, 6, 5, false);
    EXPECT_NE(first, second);
    for (const auto& order : {first, second}) {
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < 30; ++i)
            ASSERT_EQ(sorted[size_t(i)], i);
    }
}

// Paints every piece of a grid: each pixel of the frame must belong to exactly one piece.
TEST(PuzzlePieces, TabsFillTheNeighboursHolesAndCoverTheFrameOnce) {
    for (const QSize size : {QSize(160, 120), QSize(100, 77), QSize(45, 31), QSize(64, 16)}) {
        const BlockGrid grid = BlockGrid::make(size.width(), size.height(), 30, 30, 0, 0, true);
        PuzzlePieces pieces(grid);
        ASSERT_GT(pieces.knob(), 0);
        std::vector<int> cover(size_t(size.width() * size.height()), 0);
        for (int row = 0; row < grid.rows; ++row)
            for (int col = 0; col < grid.cols; ++col) {
                MaskShape shape;
                shape.reset(size.width(), size.height());
                pieces.addPiece(shape, row, col);
                const QRect block = grid.block(row, col), reach = pieces.bounds(row, col);
                int outside = 0, covered = 0;
                for (const Span& s : shape.spans())
                    for (int x = s.x0; x < s.x1; ++x) {
                        ++cover[size_t(s.y * size.width() + x)];
                        ASSERT_TRUE(reach.contains(x, s.y));
                        outside += !block.contains(x, s.y);
                        ++covered;
                    }
                // An inner piece has tabs outside its block and holes inside it. The top-left block
                // and every second one from there grow up and down; the others left and right.
                if (row > 0 && col > 0 && row < grid.rows - 1 && col < grid.cols - 1) {
                    EXPECT_GT(outside, 0);
                    EXPECT_LT(covered - outside, block.width() * block.height());
                    const bool upDown = (row + col) % 2 == 0;
                    EXPECT_EQ(reach, upDown ? block.adjusted(0, -pieces.knob(), 0, pieces.knob())
                                            : block.adjusted(-pieces.knob(), 0, pieces.knob(), 0));
                }
            }
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                ASSERT_EQ(cover[size_t(y * size.width() + x)], 1)
                    << size.width() << "x" << size.height() << " at " << x << "," << y;
    }
}

struct RunCase {
    int width, height;
    quint8 number;
    int blockSize; // below 8 set on the effect itself (the settings raise it to 8)
    bool dual, reversed, puzzle;
    int milliseconds;
};

class BlockFrames : public ::testing::TestWithParam<RunCase> {};

// Each frame shows whole blocks (or pieces): the new picture in those turned so far, in the order of
// the style, and the old one elsewhere.
TEST_P(BlockFrames, EveryFrameShowsTheBlocksTurnedSoFar) {
    const RunCase c = GetParam();
    test::VirtualClockScope clock;
    seedRandom(17);
    const int W = c.width, H = c.height;
    const QImage old = oldPicture(W, H), next = newPicture(W, H);
    TTransition transition;
    transition.TransitionNumber = c.number;
    transition.BlockWidth = transition.BlockHeight = quint16(c.blockSize);
    transition.Dual = c.dual;
    transition.Reversed = c.reversed;
    transition.Puzzle = c.puzzle;
    transition.Milliseconds = c.milliseconds;
    const test::RecordedRun run =
        test::recordRun(transition, old, next, 1000000 / 60, nullptr, {}, [&](TTransitionEffect& e) {
            auto& blocks = dynamic_cast<TBlockTransition&>(e);
            blocks.setBlockWidth(c.blockSize);
            blocks.setBlockHeight(c.blockSize);
        });
    ASSERT_EQ(run.description, "Blocks");
    EXPECT_EQ(run.finalScreen, next);
    ASSERT_FALSE(run.frames.empty());
    EXPECT_EQ(run.frames.back().screen, next);

    const BlockGrid grid = BlockGrid::make(W, H, c.blockSize, c.blockSize, 0, 0, c.puzzle);
    const int n = grid.count();
    std::optional<PuzzlePieces> pieces;
    if (c.puzzle && !grid.onePixelBlocks()) pieces.emplace(grid);
    // Which block's shape holds each pixel.
    std::vector<int> owner(size_t(W * H));
    for (int i = 0; i < n; ++i) {
        MaskShape shape;
        shape.reset(W, H);
        if (pieces)
            pieces->addPiece(shape, i / grid.cols, i % grid.cols);
        else
            shape.addRect(grid.block(i));
        for (const Span& s : shape.spans())
            for (int x = s.x0; x < s.x1; ++x)
                owner[size_t(s.y * W + x)] = i;
    }
    const auto [style, subStyle] = run.style;
    const bool fromBothEnds = c.dual && style != 1;
    const std::vector<int> order = blockOrder(style, subStyle, grid.cols, grid.rows, fromBothEnds);
    std::set<int> turnedBefore;
    int animated = 0;
    for (const test::PresentedFrame& frame : run.frames) {
        const int p = frame.info.position;
        if (p >= frame.info.units) continue; // the final copy
        ASSERT_EQ(frame.info.units, fromBothEnds ? (n + 1) / 2 : n);
        ++animated;
        const int turned = std::min(n, p * (fromBothEnds ? 2 : 1));
        std::set<int> showingNew;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const QRgb pixel = frame.screen.pixel(x, y);
                ASSERT_TRUE(pixel == old.pixel(x, y) || pixel == next.pixel(x, y)) << x << "," << y;
                if (pixel == next.pixel(x, y)) showingNew.insert(owner[size_t(y * W + x)]);
            }
        // Every pixel of a turned block is new and no other is.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const bool turnedBlock = showingNew.count(owner[size_t(y * W + x)]) > 0;
                ASSERT_EQ(frame.screen.pixel(x, y), turnedBlock ? next.pixel(x, y) : old.pixel(x, y))
                    << "position " << p << " at " << x << "," << y;
            }
        ASSERT_EQ(int(showingNew.size()), turned) << "position " << p;
        ASSERT_TRUE(
            std::includes(showingNew.begin(), showingNew.end(), turnedBefore.begin(), turnedBefore.end()));
        if (style != 1) { // the random order is checked by the properties above
            ASSERT_EQ(showingNew, std::set<int>(order.begin(), order.begin() + turned)) << "position " << p;
        }
        turnedBefore = showingNew;
    }
    EXPECT_GE(animated, std::min(2, n - 1));
}

INSTANTIATE_TEST_SUITE_P(
    Styles, BlockFrames,
    ::testing::Values(
        RunCase{64, 48, 3, 16, false, false, false, 0},    // style 2, random sub-style
        RunCase{64, 48, 4, 8, true, false, false, 0},      // rows from the top, from both ends
        RunCase{64, 48, 11, 16, false, true, false, 0},    // sub-style 8 reversed: 7
        RunCase{45, 33, 13, 10, false, false, false, 400}, // snake by rows, odd sizes
        RunCase{45, 33, 16, 10, true, false, false, 0},
        RunCase{45, 33, 18, 10, false, false, false, 0}, // spirals
        RunCase{64, 48, 21, 12, true, true, false, 0},
        RunCase{64, 48, 2, 8, false, true, false, 0}, // random order, reversal ignored
        RunCase{64, 48, 1, 16, false, false, false, 0},
        // one-pixel and 2 x 2 blocks, on the direct path and (big steps) through the mask
        RunCase{16, 12, 5, 1, false, false, false, 3000}, RunCase{64, 48, 8, 1, false, false, false, 400},
        RunCase{64, 48, 2, 1, true, false, false, 200}, RunCase{32, 24, 14, 2, false, false, false, 500},
        RunCase{32, 24, 20, 2, true, false, false, 3000}, RunCase{64, 48, 7, 2, false, false, false, 100},
        RunCase{45, 33, 15, 1, false, true, false, 100},
        // jigsaw pieces
        RunCase{64, 48, 4, 16, false, false, true, 0}, RunCase{61, 47, 2, 8, false, false, true, 0},
        RunCase{60, 45, 19, 8, true, true, true, 0},
        // bad input: one pixel, blocks larger than the frame, a frame smaller than a piece
        RunCase{1, 1, 3, 8, false, false, false, 0}, RunCase{7, 5, 18, 8, false, false, false, 0},
        RunCase{20, 12, 12, 100, true, false, false, 0}, RunCase{9, 9, 2, 8, false, false, true, 0}));

} // namespace
} // namespace lumi::transitions
