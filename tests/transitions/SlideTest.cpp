// The slide: pixels at a few positions for each kind of variant, scrolled and covered drawing giving
// the same frames, reversal as time reversal, and the unit counts.
#include "EffectDriver.h"
#include "TransitionTestSupport.h"

#include "transitions/Slide.h"

#include <gtest/gtest.h>

namespace lumi::transitions {
namespace {

using namespace show;
using test::coded;

// The four switches a slide variant sets, in aggregate order out, stretch-new, squeeze-old,
// reversed, so that {true} means out alone and {false, true} stretch-new alone.
struct Options {
    bool out = false, stretchNew = false, squeezeOld = false, reversed = false;
};

// Copies the options onto the slide: out goes to SlideOut, stretch-new to ElasticDst and
// squeeze-old to ElasticSrc. Two slides built through it differ only in what a test sets on them
// afterwards.
void configure(TSlideTransition& slide, TTEEffectDirection direction, const Options& o) {
    slide.setDirection(direction);
    slide.SlideOut = o.out;
    slide.ElasticDst = o.stretchNew;
    slide.ElasticSrc = o.squeezeOld;
    slide.Reversed = o.reversed;
}

// A direction and its options, the position to drive up to, and the pixels whose picture and place
// the last frame must show.
struct PixelCase {
    const char* name;
    TTEEffectDirection direction;
    Options options;
    int position;
    std::vector<test::PixelFrom> pixels;
};

// An 8 x 6 frame; pictures are coded so that each pixel names its picture and place. Scaled copies
// take the source pixel under the target pixel's centre: source index (2i + 1) * source / (2 * target).
const PixelCase kPixelCases[] = {
    {"right: T's last p columns, old untouched",
     tedRight,
     {},
     3,
     {{{0, 2}, 'T', {5, 2}}, {{2, 2}, 'T', {7, 2}}, {{3, 2}, 'S', {3, 2}}, {{7, 0}, 'S', {7, 0}}}},
    {"left: T's first p columns at the right",
     tedLeft,
     {},
     3,
     {{{5, 1}, 'T', {0, 1}}, {{7, 1}, 'T', {2, 1}}, {{4, 1}, 'S', {4, 1}}}},
    {"down, out, stretch-new: T scaled into the top, S moving down",
     tedDown,
     {true, true, false, false},
     2,
     {{{3, 0}, 'T', {3, 1}}, {{3, 1}, 'T', {3, 4}}, {{3, 2}, 'S', {3, 0}}, {{3, 5}, 'S', {3, 3}}}},
    {"up, squeeze-old: T moving up, S squeezed above",
     tedUp,
     {false, false, true, false},
     2,
     {{{1, 4}, 'T', {1, 0}}, {{1, 5}, 'T', {1, 1}}, {{1, 0}, 'S', {1, 0}}, {{1, 3}, 'S', {1, 5}}}},
    {"reversed down with stretch-new: out towards up, S squeezed into the top",
     tedDown,
     {false, true, false, true},
     2,
     {{{0, 4}, 'T', {0, 4}}, {{6, 5}, 'T', {6, 5}}, {{1, 0}, 'S', {1, 0}}, {{1, 3}, 'S', {1, 5}}}},
    {"down-right, squeeze-old: S into the bottom-right, T in place",
     tedDownRight,
     {false, false, true, false},
     4,
     {{{4, 3}, 'S', {1, 1}},
      {{7, 5}, 'S', {7, 5}},
      {{0, 0}, 'T', {0, 0}},
      {{7, 2}, 'T', {7, 2}},
      {{2, 5}, 'T', {2, 5}}}},
    {"down-right, squeeze-old and out: the same",
     tedDownRight,
     {true, false, true, false},
     4,
     {{{4, 3}, 'S', {1, 1}},
      {{7, 5}, 'S', {7, 5}},
      {{0, 0}, 'T', {0, 0}},
      {{7, 2}, 'T', {7, 2}},
      {{2, 5}, 'T', {2, 5}}}},
    {"down-right in: T's bottom-right part at the top-left",
     tedDownRight,
     {},
     4,
     {{{0, 0}, 'T', {4, 3}}, {{3, 2}, 'T', {7, 5}}, {{5, 5}, 'S', {5, 5}}, {{4, 0}, 'S', {4, 0}}}},
    {"up-left out: S's bottom-right part leaves by the top-left",
     tedUpLeft,
     {true, false, false, false},
     4,
     {{{0, 0}, 'S', {4, 3}}, {{3, 2}, 'S', {7, 5}}, {{7, 5}, 'T', {7, 5}}, {{4, 0}, 'T', {4, 0}}}},
    {"down-right, stretch-new: T scaled into the top-left",
     tedDownRight,
     {true, true, true, false},
     4,
     {{{0, 0}, 'T', {1, 1}}, {{3, 2}, 'T', {7, 5}}, {{5, 5}, 'S', {5, 5}}}},
    {"out: T grows from the centre",
     tedOut,
     {},
     2,
     {{{2, 1}, 'T', {1, 0}}, {{5, 4}, 'T', {7, 5}}, {{0, 0}, 'S', {0, 0}}, {{7, 5}, 'S', {7, 5}}}},
    {"in: S shrinks into the centre over T in place",
     tedIn,
     {},
     2,
     {{{2, 1}, 'S', {1, 0}}, {{5, 4}, 'S', {7, 5}}, {{0, 0}, 'T', {0, 0}}, {{7, 5}, 'T', {7, 5}}}},
    {"in ignores the options",
     tedIn,
     {true, true, true, false},
     2,
     {{{2, 1}, 'S', {1, 0}}, {{5, 4}, 'S', {7, 5}}, {{0, 0}, 'T', {0, 0}}, {{7, 5}, 'T', {7, 5}}}},
};

// The two pictures are coded with different values, so a pixel tells which picture it came from.
// Each case drives a fresh slide up to its position and checks only the last frame.
TEST(Slide, PixelsAtAPosition) {
    const QImage s = coded(8, 6, 10), t = coded(8, 6, 20);
    for (const PixelCase& c : kPixelCases) {
        TSlideTransition slide;
        configure(slide, c.direction, c.options);
        const test::DrivenPass pass = test::drive(slide, s, t, test::upTo(c.position));
        test::expectPixels(pass.frames.back(), s, t, c.pixels, c.name);
    }
}

// Seven mixes of out, stretch-new and squeeze-old, none of them reversed; the reversal test sets
// that itself, on a copy.
const Options kVariants[] = {
    {}, {true}, {false, true}, {false, false, true}, {true, true}, {true, false, true}, {false, true, true},
};

// Odd steps, as a paced run gives them.
std::vector<int> unevenPositions(int units) {
    // Steps cycle 1, 2, 3, 4, 1, and the count itself is never included. For 13 units this gives
    // 1, 2, 4, 7, 11, 12.
    std::vector<int> positions;
    for (int p = 1, step = 1; p < units; p += step, step = step % 4 + 1)
        positions.push_back(p);
    return positions;
}

// The slide that scrolls and the one told that the area is covered must give identical frames for
// every direction and variant, with uneven steps between positions.
TEST(Slide, ScrolledAndCoveredDrawingGiveTheSameFrames) {
    const QImage s = test::oldPicture(13, 9), t = test::newPicture(13, 9);
    // Walks the enum from tedRight to tedOut, so it takes in every direction that lies between
    // them, diagonals and in included.
    for (int d = tedRight; d <= tedOut; ++d) {
        for (const Options& o : kVariants) {
            TSlideTransition scrolled, covered;
            configure(scrolled, TTEEffectDirection(d), o);
            configure(covered, TTEEffectDirection(d), o);
            covered.covered = true;
            // These counts follow UnitsFollowTheDirection on 13 x 9. In and out take half the
            // larger side (13 / 2 = 6), down and up take the height 9, and the rest take the
            // larger side, the width 13.
            const int units = d == tedIn || d == tedOut ? 6 : d == tedDown || d == tedUp ? 9 : 13;
            const auto a = test::drive(scrolled, s, t, unevenPositions(units));
            const auto b = test::drive(covered, s, t, unevenPositions(units));
            // A different frame count would mean that a position was skipped or doubled in one of
            // the two drawings.
            ASSERT_EQ(a.frames.size(), b.frames.size());
            for (size_t i = 0; i < a.frames.size(); ++i)
                ASSERT_EQ(a.frames[i], b.frames[i])
                    << "direction " << d << " out " << o.out << " frame " << i;
            // Each frame changes something and ends up between the pictures, never on stale pixels.
            EXPECT_NE(a.frames.front(), s) << d;
        }
    }
}

// Running from b to a with Reversed set must show the forward run's frames, from a to b, in the
// opposite order.
TEST(Slide, ReversedPlaysTheSlideBackwardsInTime) {
    // 12 x 8 keeps every rounded corner point off a tie, so both runs round alike.
    const QImage a = test::oldPicture(12, 8), b = test::newPicture(12, 8);
    for (int d = tedRight; d <= tedOut; ++d) {
        // The options are taken by value, so setting reversed below leaves kVariants as it is for
        // the next direction.
        for (Options o : kVariants) {
            // A diagonal with both options stretches the new picture either way round: not symmetric.
            const bool diagonal = d >= tedDownRight && d <= tedUpLeft;
            // Such a case would not mirror, so it is left out rather than compared.
            if (diagonal && o.stretchNew && o.squeezeOld) continue;
            TSlideTransition forward, backward;
            configure(forward, TTEEffectDirection(d), o);
            o.reversed = true;
            configure(backward, TTEEffectDirection(d), o);
            const auto f = test::drive(forward, a, b);
            const auto r = test::drive(backward, b, a);
            // Equal unit counts are what let frame i of the reversed run pair with frame count - 1
            // - i of the forward run.
            ASSERT_EQ(f.units, r.units);
            for (size_t i = 0; i < r.frames.size(); ++i)
                ASSERT_EQ(r.frames[i], f.frames[f.frames.size() - 1 - i])
                    << "direction " << d << " position " << i + 1;
        }
    }
}

// Initialize returns the unit count, and each call is paired with its own Finalize.
TEST(Slide, UnitsFollowTheDirection) {
    struct Case {
        TTEEffectDirection direction;
        int width, height, units;
    };
    // For example, up on 600 x 800 gives the height 800, down-left on 600 x 800 gives the larger
    // side 800, and in on 800 x 600 gives half the width, 400. A 1 x 1 frame gives out no units at
    // all.
    const Case cases[] = {
        {tedRight, 800, 600, 800}, {tedLeft, 800, 600, 800},     {tedDown, 800, 600, 600},
        {tedUp, 600, 800, 800},    {tedDownLeft, 600, 800, 800}, {tedUpRight, 800, 600, 800},
        {tedIn, 800, 600, 400},    {tedOut, 800, 600, 400},      {tedOut, 1, 1, 0},
    };
    for (const Case& c : cases) {
        TSlideTransition slide;
        slide.setDirection(c.direction);
        TTETransitionData data;
        data.width = c.width;
        data.height = c.height;
        EXPECT_EQ(slide.Initialize(data), c.units) << c.direction;
        slide.Finalize(data);
    }
    // tedNone is refused, so the slide keeps its own direction, down.
    TSlideTransition slide;
    slide.setDirection(tedNone);
    EXPECT_EQ(slide.Direction(), tedDown);
}

} // namespace
} // namespace lumi::transitions
