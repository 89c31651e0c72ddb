// The roll: the shading profile, the band's width over a pass, which line of the rolled picture each
// band line shows in every direction, and the shading added with saturation.
#include "EffectDriver.h"

#include "transitions/Roll.h"

#include <gtest/gtest.h>

namespace lumi::transitions {
namespace {

using namespace show;
using test::coded;

TEST(Roll, ShadingProfileFallsFromTheMiddleToTheEdges) {
    struct Case {
        int width;
        std::vector<int> entries; // 0 .. width + 1
    };
    const Case cases[] = {
        {0, {0, 0}},
        {1, {0, 110, 0}},
        {2, {0, -110, 110, 0}},
        {3, {0, -110, 110, -110, 0}},
        {5, {0, -110, 0, 110, 0, -110, 0}},
        {8, {0, -110, -37, 37, 110, 110, 37, -37, -110, 0}},
        {12, {0, -110, -66, -22, 22, 66, 110, 110, 66, 22, -22, -66, -110, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rollShadingProfile(c.width), c.entries) << c.width;
}

TEST(Roll, BandGrowsAtTheStartOfARollUpAndShrinksAtTheEndOfAnUnroll) {
    struct Case {
        bool unroll;
        int position, width;
    };
    // 800 pixels wide, Size 60: 801 units.
    const Case cases[] = {
        {true, 1, 60}, {true, 741, 60}, {true, 742, 58}, {true, 799, 1},   {true, 800, 0},
        {false, 1, 1}, {false, 59, 59}, {false, 60, 60}, {false, 700, 60},
    };
    for (const Case& c : cases) {
        TRollTransition roll;
        roll.setDirection(tedRight);
        roll.setSize(60);
        roll.Unroll = c.unroll;
        roll.Use3D = false;
        QImage s(800, 2, QImage::Format_RGB32), t(800, 2, QImage::Format_RGB32),
            w(800, 2, QImage::Format_RGB32);
        TTETransitionData data;
        data.source = &s;
        data.destination = &t;
        data.work = &w;
        data.width = 800;
        data.height = 2;
        EXPECT_EQ(roll.Initialize(data), 801);
        EXPECT_EQ(roll.bandWidthAt(c.position), c.width) << c.unroll << " at " << c.position;
        roll.Finalize(data);
    }
}

struct BandCase {
    const char* name;
    TTEEffectDirection direction;
    bool unroll;
    int position;
    std::vector<test::PixelFrom> pixels;
};

// A 10 x 8 frame, Size 3, unshaded. Unrolling, the band lies behind the leading edge at p and shows
// T's lines beyond it folded back; rolling up, it lies ahead of the trailing edge at p and shows S's.
const BandCase kBandCases[] = {
    {"right unroll",
     tedRight,
     true,
     5,
     {{{2, 1}, 'T', {7, 1}}, {{4, 1}, 'T', {5, 1}}, {{1, 1}, 'T', {1, 1}}, {{5, 1}, 'S', {5, 1}}}},
    {"right roll-up",
     tedRight,
     false,
     4,
     {{{4, 2}, 'S', {4, 2}}, {{6, 2}, 'S', {2, 2}}, {{3, 2}, 'T', {3, 2}}, {{7, 2}, 'S', {7, 2}}}},
    {"left unroll",
     tedLeft,
     true,
     5,
     {{{5, 0}, 'T', {5, 0}}, {{7, 0}, 'T', {3, 0}}, {{8, 0}, 'T', {8, 0}}, {{4, 0}, 'S', {4, 0}}}},
    {"left roll-up",
     tedLeft,
     false,
     4,
     {{{3, 3}, 'S', {8, 3}}, {{5, 3}, 'S', {6, 3}}, {{6, 3}, 'T', {6, 3}}, {{2, 3}, 'S', {2, 3}}}},
    {"down unroll",
     tedDown,
     true,
     5,
     {{{1, 2}, 'T', {1, 7}}, {{1, 4}, 'T', {1, 5}}, {{1, 1}, 'T', {1, 1}}, {{1, 5}, 'S', {1, 5}}}},
    {"up roll-up",
     tedUp,
     false,
     4,
     {{{6, 1}, 'S', {6, 6}}, {{6, 3}, 'S', {6, 4}}, {{6, 4}, 'T', {6, 4}}, {{6, 0}, 'S', {6, 0}}}},
    {"right unroll near the end: the band has shrunk to one line",
     tedRight,
     true,
     9,
     {{{8, 5}, 'T', {9, 5}}, {{7, 5}, 'T', {7, 5}}, {{9, 5}, 'S', {9, 5}}}},
};

TEST(Roll, BandShowsTheFoldedLines) {
    const QImage s = coded(10, 8, 10), t = coded(10, 8, 20);
    for (const BandCase& c : kBandCases) {
        TRollTransition roll;
        roll.setDirection(c.direction);
        roll.setSize(3);
        roll.Use3D = false;
        roll.Unroll = c.unroll;
        const test::DrivenPass pass = test::drive(roll, s, t, test::upTo(c.position));
        test::expectPixels(pass.frames.back(), s, t, c.pixels, c.name);
    }
}

TEST(Roll, ShadingAddsTheProfileWithSaturation) {
    // Red near the top, green in the middle and blue near the bottom show both saturations.
    QImage t(20, 20, QImage::Format_RGB32);
    t.fill(qRgb(250, 128, 5));
    const QImage s = coded(20, 20, 0);
    const std::vector<int> profile = rollShadingProfile(8);
    const auto shaded = [](int channel, int add) { return std::clamp(channel + add, 0, 255); };
    for (TTEEffectDirection d : {tedRight, tedDown}) {
        TRollTransition roll;
        roll.setDirection(d);
        roll.setSize(8);
        // 21 units; at 12, nine remain, so the band is the full 8 lines at 4..11.
        const test::DrivenPass pass = test::drive(roll, s, t, {3, 12});
        for (int line = 4; line < 12; ++line) {
            // Counted from 1 at the band's left column, or at its bottom row.
            const int j = d == tedRight ? line - 3 : 12 - line;
            const QPoint at = d == tedRight ? QPoint(line, 7) : QPoint(7, line);
            EXPECT_EQ(pass.frames.back().pixel(at),
                      qRgb(shaded(250, profile[size_t(j)]), shaded(128, profile[size_t(j)]),
                           shaded(5, profile[size_t(j)])))
                << d << " line " << line;
        }
    }
}

TEST(Roll, OnlyStraightDirectionsAndPositiveSizes) {
    TRollTransition roll;
    EXPECT_EQ(roll.Direction(), tedDown);
    roll.setDirection(tedDownLeft);
    EXPECT_EQ(roll.Direction(), tedDown);
    roll.setDirection(tedUp);
    EXPECT_EQ(roll.Direction(), tedUp);
    EXPECT_EQ(roll.Size(), 60);
    roll.setSize(0);
    EXPECT_EQ(roll.Size(), 60);
}

} // namespace
} // namespace lumi::transitions
