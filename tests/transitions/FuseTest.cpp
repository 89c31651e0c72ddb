// The fuse: the cells of every style's units, and every frame of a run against the pattern those cells
// make, forward and reversed, with the random style kept for both passes of a run.
#include "TransitionTestSupport.h"

#include "transitions/Fuse.h"
#include "transitions/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

namespace lumi::transitions {
namespace {

using namespace show;

std::set<std::pair<int, int>> cellSet(const std::vector<QPoint>& cells) {
    std::set<std::pair<int, int>> set;
    for (const QPoint& c : cells)
        set.insert({c.x(), c.y()});
    return set;
}

TEST(Fuse, CellsOfChosenUnits) {
    struct Case {
        int style, unit;
        std::set<std::pair<int, int>> cells;
    };
    const Case cases[] = {
        {1, 1, {{4, 4}}},
        {1, 2, {{0, 0}}},
        {1, 64, {{2, 5}}},
        {2, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}},
        {3, 1, {{0, 7}, {1, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}, {6, 7}, {7, 7}}},
        {4, 3, {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7}}},
        {5, 3, {{5, 0}, {5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}, {5, 6}, {5, 7}}},
        {6, 1, {{0, 0}}},
        {6, 3, {{2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}}}, // the edge of the 3 x 3 square
        {7, 8, {{0, 0}}},
        {8, 1, {{4, 3}}},
        {8, 64, {{0, 0}}},
        {9, 1, {{0, 0}}},
        // (u - 8, 0) to (u, 8) and (u, 0) to (u + 8, 8) without end points: one diagonal wrapped round.
        {10, 1, {{0, 7}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}}},
        {10, 8, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}},
        {11, 8, {{0, 7}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}}},
        // (u + 7, 0) to (u - 1, 8) and (u - 1, 0) to (u - 9, 8): the other diagonal.
        {12, 1, {{0, 0}, {7, 1}, {6, 2}, {5, 3}, {4, 4}, {3, 5}, {2, 6}, {1, 7}}},
        {13, 1, {{7, 0}, {6, 1}, {5, 2}, {4, 3}, {3, 4}, {2, 5}, {1, 6}, {0, 7}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellSet(TFuseTransition::cellsAt(c.style, c.unit)), c.cells)
            << c.style << " unit " << c.unit;
}

// Every style sets each of the 64 cells exactly once over its units, and its reversed style sets the
// same cells in the opposite order.
TEST(Fuse, EveryStyleSetsEachCellOnceAndItsReverseRunsBackwards) {
    for (int style = 1; style <= TFuseTransition::kStyleCount; ++style) {
        const int units = TFuseTransition::unitsOf(style);
        EXPECT_EQ(units, style == 1 || style == 8 || style == 9 ? 64 : 8) << style;
        std::array<int, 64> hits{};
        for (int unit = 1; unit <= units; ++unit)
            for (const QPoint& c : TFuseTransition::cellsAt(style, unit)) {
                ASSERT_TRUE(c.x() >= 0 && c.x() < 8 && c.y() >= 0 && c.y() < 8) << style;
                ++hits[size_t(c.y() * 8 + c.x())];
            }
        EXPECT_TRUE(std::all_of(hits.begin(), hits.end(), [](int h) { return h == 1; })) << style;
        const int reversed = TFuseTransition::reversedStyle(style);
        if (style == 1) {
            EXPECT_EQ(reversed, 1);
            continue;
        }
        EXPECT_EQ(TFuseTransition::reversedStyle(reversed), style);
        for (int unit = 1; unit <= units; ++unit)
            EXPECT_EQ(cellSet(TFuseTransition::cellsAt(reversed, unit)),
                      cellSet(TFuseTransition::cellsAt(style, units + 1 - unit)))
                << style << " unit " << unit;
    }
}

TEST(Fuse, StyleSetterRefusesWhatIsNotAStyle) {
    TFuseTransition fuse;
    EXPECT_EQ(fuse.Style(), 1);
    fuse.setStyle(13);
    fuse.setStyle(14);
    fuse.setStyle(-1);
    EXPECT_EQ(fuse.Style(), 13);
    fuse.setStyle(0);
    EXPECT_EQ(fuse.Style(), 0);
}

// The unit at which each cell of `style` turns new.
std::array<int, 64> unitOfCell(int style) {
    std::array<int, 64> unitOf{};
    for (int unit = 1; unit <= TFuseTransition::unitsOf(style); ++unit)
        for (const QPoint& c : TFuseTransition::cellsAt(style, unit))
            unitOf[size_t(c.y() * 8 + c.x())] = unit;
    return unitOf;
}

struct FuseCase {
    int style;
    bool reversed;
    int drawnStyle; // the style whose cells the run sets
    int milliseconds;
};

class FuseFrames : public ::testing::TestWithParam<FuseCase> {};

// The pattern is tiled from the frame's top-left: a pixel shows the new picture once its cell is set.
TEST_P(FuseFrames, EveryFrameShowsTheNewPictureExactlyInTheSetCells) {
    const FuseCase c = GetParam();
    test::VirtualClockScope clock;
    constexpr int W = 21, H = 13;
    const QImage old = test::oldPicture(W, H), next = test::newPicture(W, H);
    TTransition transition;
    transition.TransitionNumber = findCatalogueNumber(ttFuse, c.style, 0);
    transition.Reversed = c.reversed;
    transition.Milliseconds = c.milliseconds;
    const test::RecordedRun run = test::recordRun(transition, old, next);
    ASSERT_EQ(run.description, "Fuse");
    EXPECT_EQ(run.style.first, c.drawnStyle);
    const std::array<int, 64> unitOf = unitOfCell(c.drawnStyle);
    ASSERT_GE(run.frames.size(), 3u);
    for (const test::PresentedFrame& frame : run.frames) {
        EXPECT_EQ(frame.info.units, TFuseTransition::unitsOf(c.drawnStyle));
        const int p = frame.info.position;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const bool set = p >= frame.info.units || unitOf[size_t((y % 8) * 8 + x % 8)] <= p;
                ASSERT_EQ(frame.screen.pixel(x, y), (set ? next : old).pixel(x, y))
                    << "position " << p << " at " << x << "," << y;
            }
    }
    EXPECT_EQ(run.finalScreen, next);
}

// Reversed style 2 fills the rows from the bottom (style 3); the dither has no reverse.
INSTANTIATE_TEST_SUITE_P(Styles, FuseFrames,
                         ::testing::Values(FuseCase{1, false, 1, 0}, FuseCase{1, true, 1, 500},
                                           FuseCase{2, false, 2, 0}, FuseCase{2, true, 3, 0},
                                           FuseCase{5, false, 5, 300}, FuseCase{6, false, 6, 0},
                                           FuseCase{7, true, 6, 0}, FuseCase{9, false, 9, 700},
                                           FuseCase{10, false, 10, 0}, FuseCase{11, true, 10, 0},
                                           FuseCase{12, false, 12, 200}, FuseCase{13, false, 13, 0}));

TEST(Fuse, RandomStyleIsPickedOncePerRunAndKeptForBothPasses) {
    test::VirtualClockScope clock;
    seedRandom(5);
    std::set<int> picks;
    for (int round = 0; round < 16; ++round) {
        TTransition transition;
        transition.TransitionNumber = findCatalogueNumber(ttFuse, 0, 0);
        transition.Milliseconds = 200;
        transition.PassSetting = teTwoPasses;
        transition.Pass2Reversed = round % 2 == 1; // the first pass then runs the reversed style
        const test::RecordedRun run =
            test::recordRun(transition, test::oldPicture(16, 16), test::newPicture(16, 16));
        std::set<int> pass1, pass2;
        for (const auto& frame : run.frames)
            (frame.info.pass == 1 ? pass1 : pass2).insert(frame.style.first);
        ASSERT_EQ(pass1.size(), 1u);
        ASSERT_EQ(pass2.size(), 1u);
        const int style = *pass2.begin();
        EXPECT_EQ(*pass1.begin(), round % 2 ? TFuseTransition::reversedStyle(style) : style);
        EXPECT_GE(style, 1);
        EXPECT_LE(style, TFuseTransition::kStyleCount);
        picks.insert(style);
        EXPECT_EQ(run.finalScreen, test::newPicture(16, 16));
    }
    EXPECT_GT(picks.size(), 4u); // the pick does vary from run to run
}

} // namespace
} // namespace lumi::transitions
