// From settings to a running effect: the kind of every catalogue row, the setters' refusals, the
// random pool, and the parts of a run that belong to the dispatch (pan shift, settings copy, final
// frame).
#include "TransitionTestSupport.h"

#include "transitions/Circle.h"
#include "transitions/CreateEffect.h"
#include "transitions/FlickerFree.h"
#include "transitions/Random.h"

#include <gtest/gtest.h>
#include <set>
#include <type_traits>

namespace lumi::transitions {
namespace {

using namespace show;

// The player takes RunTransition by its address: its signature is part of the seam.
static_assert(std::is_same_v<decltype(&RunTransition),
                             int (*)(TTransition&, const QImage&, TransitionSurface&, TSlide*, const AbortQuery&,
                                     const std::vector<quint8>&)>);

std::unique_ptr<TTransitionEffect> effectFor(TTransition& settings) {
    static const QImage picture = test::newPicture(8, 8);
    return CreateEffect(settings, settings, picture, nullptr);
}

TEST(CreateEffect, EveryRowGetsTheEffectOfItsKindOrTheCut) {
    const std::map<TTransitionType, QString> written{
        {ttBlend, "Alpha blend"}, {ttCircle, "Circle"}, {ttZoom, "Zoom"}, {ttFlickerFree, "Flicker free cut"},
        {ttDrip, "Drip"},         {ttFuse, "Fuse"},     {ttPush, "Push"}, {ttWaterfall, "Waterfall"},
        {ttDiagonal, "Diagonal"}, {ttRadial, "Radial"}, {ttInterlaced, "Interlaced"}};
    for (int n = 0; n < CatalogueSize; ++n) {
        TTransition settings;
        settings.TransitionNumber = quint8(n);
        const TTransitionType kind = TransitionCatalogue[size_t(n)].kind;
        const auto effect = effectFor(settings);
        const auto it = written.find(kind);
        EXPECT_EQ(effect->GetDescription(), it != written.end() ? it->second : QString("Flicker free cut")) << n;
        EXPECT_EQ(hasOwnEffect(kind), it != written.end()) << n;
    }
}

TEST(CreateEffect, CircleTakesItsSettingsThroughItsSetters) {
    struct Case {
        quint8 number;
        quint8 smoothing;
        int style, subStyle, level;
    };
    const Case cases[] = {
        {22, 0, 1, 0, 0}, // style 1, random sub-style
        {24, 3, 1, 2, 3}, // style 1, sub-style 2, soft edge
        {33, 7, 2, 8, 0}, // smoothing 7 is refused
        {42, 6, 3, 8, 6},
    };
    for (const Case& c : cases) {
        TTransition settings;
        settings.TransitionNumber = c.number;
        settings.Smoothing = c.smoothing;
        settings.Reversed = true;
        const auto effect = effectFor(settings);
        auto* circle = dynamic_cast<TCircleTransition*>(effect.get());
        ASSERT_NE(circle, nullptr);
        EXPECT_EQ(circle->Style(), c.style) << int(c.number);
        EXPECT_EQ(circle->SubStyle(), c.subStyle) << int(c.number);
        EXPECT_EQ(circle->SmoothingLevel(), c.level) << int(c.number);
        EXPECT_TRUE(circle->Reversed);
    }
}

// Each kind takes only its own settings: the waterfall no reversal, the fuse its style from the row;
// directions a kind does not accept leave its own default.
TEST(CreateEffect, DirectionalKindsTakeTheirSettingsThroughTheirSetters) {
    struct Case {
        quint8 number;
        TTEEffectDirection direction;
        bool reversed;
        QString description;
        TTEEffectDirection wantDirection;
        bool wantReversed;
        int wantStyle;
    };
    const Case cases[] = {
        {54, tedUp, true, "Drip", tedUp, true, 0},
        {54, tedDownLeft, false, "Drip", tedLeft, false, 0},
        {70, tedRight, true, "Push", tedRight, true, 0},
        {70, tedIn, false, "Push", tedDown, false, 0},
        {165, tedLeft, true, "Waterfall", tedLeft, false, 1},
        {165, tedNone, false, "Waterfall", tedDown, false, 1},
        {56, tedLeft, true, "Fuse", tedNone, true, 0},
        {58, tedNone, false, "Fuse", tedNone, false, 2},
        {69, tedNone, true, "Fuse", tedNone, true, 12}, // style 13 reversed
    };
    for (const Case& c : cases) {
        TTransition settings;
        settings.TransitionNumber = c.number;
        settings.Direction = c.direction;
        settings.Reversed = c.reversed;
        const auto effect = effectFor(settings);
        EXPECT_EQ(effect->GetDescription(), c.description) << int(c.number);
        EXPECT_EQ(effect->Direction(), c.wantDirection) << int(c.number);
        EXPECT_EQ(effect->Reversed, c.wantReversed) << int(c.number);
        EXPECT_EQ(effect->effectiveStyle().first, c.wantStyle) << int(c.number);
    }
}

TEST(CreateEffect, TimeAndPassOptionsReachEveryEffect) {
    TTransition settings;
    settings.TransitionNumber = 0;
    settings.Milliseconds = 1234;
    settings.Pass2SolidColor = 0x00FF00;
    auto effect = effectFor(settings);
    EXPECT_EQ(effect->Milliseconds, 1234);
    EXPECT_EQ(effect->Pass2Options.SolidColor, clNone); // one pass: the options stay as they were
    settings.PassSetting = teTwoPasses;
    settings.Pass2DistributedTime = true;
    settings.Pass2Reversed = true;
    settings.Pass2UseSolidColor = false;
    effect = effectFor(settings);
    EXPECT_EQ(effect->PassSetting, teTwoPasses);
    EXPECT_TRUE(effect->Pass2Options.DistributedTime);
    EXPECT_TRUE(effect->Pass2Options.Reversed);
    EXPECT_FALSE(effect->Pass2Options.UseSolidColor);
    EXPECT_EQ(effect->Pass2Options.SolidColor, 0x00FF00u);
}

TEST(Pool, NeverYieldsANeverRandomRowAndFallsBackToTheCut) {
    seedRandom(7);
    std::set<quint8> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(pickFromPool({170, 0, 22, 250}));
    EXPECT_EQ(seen, (std::set<quint8>{0, 22}));
    EXPECT_EQ(pickFromPool({}), 55);
    EXPECT_EQ(pickFromPool({170, 171, 255}), 55);
}

TEST(RunTransition, RandomNumberRunsAKindFromThePoolAndTheCutForTwoPasses) {
    test::VirtualClockScope clock;
    TTransition transition;
    transition.TransitionNumber = RandomTransitionNumber;
    transition.PassSetting = teTwoPasses;
    transition.Milliseconds = 200;
    HeadlessSurface surface(test::oldPicture(8, 8));
    std::vector<QString> ran;
    std::vector<TTEPassSettingType> passes;
    for (const auto& pool : {std::vector<quint8>{0}, std::vector<quint8>{170}}) {
        RunTransitionWith(transition, test::newPicture(8, 8), surface, nullptr, {}, pool, [&](TTransitionEffect& e) {
            ran.push_back(e.GetDescription());
            passes.push_back(e.PassSetting);
        });
        EXPECT_EQ(surface.canvas(), test::newPicture(8, 8));
    }
    EXPECT_EQ(ran, (std::vector<QString>{"Alpha blend", "Flicker free cut"}));
    EXPECT_EQ(passes, (std::vector<TTEPassSettingType>{teTwoPasses, teOnePass}));
    EXPECT_EQ(transition.TransitionNumber, RandomTransitionNumber);
}

TEST(RunTransition, WorksOnACopyOfTheSettings) {
    test::VirtualClockScope clock;
    TTransition transition;
    transition.TransitionNumber = 1; // blocks: raised sizes reach the effect, the stored ones stay
    transition.BlockWidth = 0;
    transition.BandWidth = 3;
    HeadlessSurface surface(test::oldPicture(8, 8));
    RunTransition(transition, test::newPicture(8, 8), surface, nullptr, {}, {});
    EXPECT_EQ(transition.BlockWidth, 0);
    EXPECT_EQ(transition.BandWidth, 3);
    EXPECT_EQ(FinalFrameBitmap(), test::newPicture(8, 8));
}

// A pan's big picture is shifted so that the control shows where the pan ends.
TEST(RunTransition, PanTakesThePartOfTheBigPictureWhereItsDirectionEnds) {
    test::VirtualClockScope clock;
    const QImage big = test::newPicture(30, 20);
    struct Case {
        TTEEffectDirection direction;
        QPoint origin;
    };
    for (const Case& c : {Case{tedLeft, {20, 0}}, Case{tedRight, {0, 0}}, Case{tedUp, {0, 10}}, Case{tedDown, {0, 0}}}) {
        TTransition transition;
        transition.TransitionNumber = 166;
        transition.Direction = c.direction;
        HeadlessSurface surface(test::oldPicture(10, 10));
        RunTransition(transition, big, surface, nullptr, {}, {});
        EXPECT_EQ(surface.canvas(), big.copy(QRect(c.origin, QSize(10, 10)))) << int(c.direction);
    }
}

} // namespace
} // namespace lumi::transitions
