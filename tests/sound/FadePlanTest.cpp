/*
 * Table-driven checks of planFade, which turns a start volume, a target and a duration in ms into
 * a step count, an interval and an increment, together with checks of roundHalfEven.
 */
#include "sound/FadePlan.h"

#include <gtest/gtest.h>

using lumi::sound::planFade;
using lumi::sound::roundHalfEven;

struct FadeCase {
    const char* what;
    int start, target, duration;
    int steps, interval, increment;
};

class FadePlanTable : public ::testing::TestWithParam<FadeCase> {};

TEST_P(FadePlanTable, StepsIntervalAndIncrement) {
    const FadeCase& c = GetParam();
    const auto plan = planFade(c.start, c.target, c.duration);
    EXPECT_EQ(plan.steps, c.steps) << c.what;
    // A zero step count means the volume is set at once, so the interval and increment are not
    // compared.
    if (plan.steps != 0) {
        EXPECT_EQ(plan.intervalMs, c.interval) << c.what;
        EXPECT_EQ(plan.increment, c.increment) << c.what;
    }
}

// Fades down have a negative step count. Worked example: 255 to 0 in 7 steps gives an interval of
// 2000/7 = 285.7, which is 285, and an increment of 255/7 = 36.43, which rounds to -36; going up,
// 251/11 = 22.82 rounds to 23.
INSTANTIATE_TEST_SUITE_P(
    Fades, FadePlanTable,
    ::testing::Values(FadeCase{"up 4 to 255 over 3 s", 4, 255, 3000, 11, 272, 23},
                      FadeCase{"ten units over 10 s: one step per unit", 100, 110, 10000, 10, 1000, 1},
                      FadeCase{"down 255 to 0 over 2 s", 255, 0, 2000, -7, 285, -36},
                      FadeCase{"long fade of one unit: the step count is capped, not wrapped", 10, 11, 100000, 1, 100000, 1},
                      FadeCase{"no duration", 4, 255, 0, 0, 0, 0},
                      FadeCase{"target equals the volume", 128, 128, 3000, 0, 0, 0},
                      FadeCase{"shorter than the distance: set at once", 4, 255, 200, 0, 0, 0}));

// Exact halves go to the even neighbour on both signs, and other values go to the nearest integer.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    EXPECT_EQ(roundHalfEven(-36.43), -36);
    EXPECT_EQ(roundHalfEven(22.82), 23);
}
