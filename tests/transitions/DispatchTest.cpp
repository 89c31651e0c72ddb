// From settings to a running effect: the kind of every catalogue row, the setters' refusals, the
// random pool, and the parts of a run that belong to the dispatch (pan shift, settings copy, final
// frame).
#include "TransitionTestSupport.h"
#include "support/TestSupport.h"

#include "transitions/Blocks.h"
#include "transitions/Circle.h"
#include "transitions/CreateEffect.h"
#include "transitions/FlickerFree.h"
#include "transitions/Float.h"
#include "transitions/Pan.h"
#include "transitions/Roll.h"
#include "transitions/Slide.h"
#include "transitions/Random.h"
#include "transitions/RunReport.h"
#include "transitions/Wipe.h"

#include <gtest/gtest.h>
#include <set>
#include <sys/resource.h>
#include <type_traits>
#include <unistd.h>

namespace lumi::transitions {
namespace {

using namespace show;

// The player takes RunTransition by its address: its signature is part of the seam.
static_assert(std::is_same_v<decltype(&RunTransition),
                             int (*)(TTransition&, const QImage&, TransitionSurface&, TSlide*, const AbortQuery&,
                                     const std::vector<quint8>&)>);

// The 8×8 picture is static and shared by every call. The same settings go in as both of
// CreateEffect's first two arguments, with no slide.
std::unique_ptr<TTransitionEffect> effectFor(TTransition& settings) {
    static const QImage picture = test::newPicture(8, 8);
    return CreateEffect(settings, settings, picture, nullptr);
}

// Any row whose kind is missing from the map must get the flicker free cut. hasOwnEffect separates
// that fallback from the real flicker free kind, which has the same description.
TEST(CreateEffect, EveryRowGetsTheEffectOfItsKindOrTheCut) {
    const std::map<TTransitionType, QString> written{
        {ttBlend, "Alpha blend"}, {ttCircle, "Circle"}, {ttZoom, "Zoom"}, {ttFlickerFree, "Flicker free cut"},
        {ttDrip, "Drip"},         {ttFuse, "Fuse"},     {ttPush, "Push"}, {ttWaterfall, "Waterfall"},
        {ttDiagonal, "Diagonal"}, {ttRadial, "Radial"}, {ttInterlaced, "Interlaced"},
        {ttSlide, "Slide"},       {ttRoll, "Roll"},     {ttPan, "Pan"},   {ttFloat, "Float"},
        {ttBlock, "Blocks"},      {ttWipe, "Wipe"}};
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

// Reversed reaches the circle, but SubStyle() still reports the row's unreversed value; the
// reversal is applied later, through effectiveSubStyle.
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

// The settings are reused for every row, so the roll sees tedUpLeft, refuses it, and keeps
// tedDown. The float must hold the same region pointer that was set, not a copy of it.
TEST(CreateEffect, SlideRollPanAndFloatTakeTheirSettings) {
    const QRegion lent(1, 2, 3, 4);
    TTransition settings;
    settings.Reversed = true;
    settings.Direction = tedUpLeft;
    settings.ElasticSrc = true;
    settings.SlideOut = true;
    settings.BandWidth = 33;
    settings.ThreeD = false;
    settings.Unroll = true;
    settings.Region = &lent;

    settings.TransitionNumber = 150;
    auto effect = effectFor(settings);
    auto* slide = dynamic_cast<TSlideTransition*>(effect.get());
    ASSERT_NE(slide, nullptr);
    EXPECT_TRUE(slide->Reversed && slide->ElasticSrc && slide->SlideOut && !slide->ElasticDst);
    EXPECT_EQ(slide->Direction(), tedUpLeft);

    // The pan and float rows take their style from the row's offset: 166 and 168 give 0, 167 and
    // 169 give 1.
    settings.TransitionNumber = 164; // a diagonal is refused: the roll keeps tedDown
    effect = effectFor(settings);
    auto* roll = dynamic_cast<TRollTransition*>(effect.get());
    ASSERT_NE(roll, nullptr);
    EXPECT_EQ(roll->Size(), 33);
    EXPECT_FALSE(roll->Use3D);
    EXPECT_TRUE(roll->Unroll);
    EXPECT_FALSE(roll->Reversed); // the roll never takes Reversed
    EXPECT_EQ(roll->Direction(), tedDown);

    settings.Direction = tedUp;
    for (quint8 number : {166, 167}) {
        settings.TransitionNumber = number;
        effect = effectFor(settings);
        auto* pan = dynamic_cast<TPanTransition*>(effect.get());
        ASSERT_NE(pan, nullptr);
        EXPECT_EQ(pan->Style(), number - 166);
        EXPECT_EQ(pan->Direction(), tedUp);
    }
    for (quint8 number : {168, 169}) {
        settings.TransitionNumber = number;
        effect = effectFor(settings);
        auto* floating = dynamic_cast<TFloatTransition*>(effect.get());
        ASSERT_NE(floating, nullptr);
        EXPECT_EQ(floating->Style(), number - 168);
        EXPECT_EQ(floating->region, &lent);
        EXPECT_EQ(floating->Direction(), tedUp);
    }
}

// Each row number maps to the listed style and sub-style. A block height of 0 is raised to 1
// inside the effect, and the width and the three flags must pass through unchanged.
TEST(CreateEffect, BlocksTakeTheirSettingsThroughTheirSetters) {
    struct Case {
        quint8 number;
        int style, subStyle;
    };
    for (const Case c :
         {Case{1, 0, 0}, Case{2, 1, 0}, Case{3, 2, 0}, Case{11, 2, 8}, Case{16, 3, 4}, Case{21, 4, 4}}) {
        TTransition settings;
        settings.TransitionNumber = c.number;
        settings.BlockWidth = 40;
        settings.BlockHeight = 0; // the effect makes it 1
        settings.Puzzle = settings.Dual = settings.Reversed = true;
        const auto effect = effectFor(settings);
        auto* blocks = dynamic_cast<TBlockTransition*>(effect.get());
        ASSERT_NE(blocks, nullptr);
        EXPECT_EQ(blocks->Style(), c.style) << int(c.number);
        EXPECT_EQ(blocks->SubStyle(), c.subStyle) << int(c.number);
        EXPECT_EQ(blocks->BlockWidth(), 40);
        EXPECT_EQ(blocks->BlockHeight(), 1);
        EXPECT_TRUE(blocks->Puzzle && blocks->Dual && blocks->Reversed);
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
        {151, tedNone, true, "Wipe", tedRight, true, 0},
        {151, tedUpLeft, false, "Wipe", tedUpLeft, false, 0},
        {151, tedIn, true, "Wipe", tedIn, true, 0},
    };
    for (const Case& c : cases) {
        TTransition settings;
        settings.TransitionNumber = c.number;
        settings.Direction = c.direction;
        settings.Reversed = c.reversed;
        settings.BandWidth = 30;
        const auto effect = effectFor(settings);
        EXPECT_EQ(effect->GetDescription(), c.description) << int(c.number);
        EXPECT_EQ(effect->Direction(), c.wantDirection) << int(c.number);
        EXPECT_EQ(effect->Reversed, c.wantReversed) << int(c.number);
        EXPECT_EQ(effect->effectiveStyle().first, c.wantStyle) << int(c.number);
        // Only the wipe is checked for the band width of 30.
        if (auto* wipe = dynamic_cast<TWipeTransition*>(effect.get())) {
            EXPECT_EQ(wipe->BandWidth, 30);
        }
    }
}

// With one pass, Pass2SolidColor is not copied and SolidColor stays clNone. Setting teTwoPasses
// then copies all four second-pass options.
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

// Rows 170 and 250 never come out of 200 seeded draws, which leaves only 0 and 22. An empty pool,
// or one with no usable row, returns 55, the row shown below to run the cut.
TEST(Pool, NeverYieldsANeverRandomRowAndFallsBackToTheCut) {
    seedRandom(7);
    std::set<quint8> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(pickFromPool({170, 0, 22, 250}));
    EXPECT_EQ(seen, (std::set<quint8>{0, 22}));
    EXPECT_EQ(pickFromPool({}), 55);
    EXPECT_EQ(pickFromPool({170, 171, 255}), 55);
}

// The pool {0} runs the alpha blend with both passes kept. The pool {170} falls back to the cut,
// which runs one pass even though teTwoPasses was asked for. The stored number must still read as
// random afterwards.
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
        // The same surface is reused, so the second run starts from the first run's final picture
        // and must still end on the new picture.
        EXPECT_EQ(surface.canvas(), test::newPicture(8, 8));
    }
    EXPECT_EQ(ran, (std::vector<QString>{"Alpha blend", "Flicker free cut"}));
    EXPECT_EQ(passes, (std::vector<TTEPassSettingType>{teTwoPasses, teOnePass}));
    EXPECT_EQ(transition.TransitionNumber, RandomTransitionNumber);
}

// Row 1 is blocks, whose effect raises the width of 0. Because the run works on a copy, the
// caller's BlockWidth and BandWidth must come back unchanged, and FinalFrameBitmap must still hold
// the new picture.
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
    // The 30×20 picture on a 10×10 surface: tedLeft ends at x = 30 − 10 = 20, and tedUp at y = 20
    // − 10 = 10. tedRight and tedDown end at the origin.
    for (const Case& c : {Case{tedLeft, {20, 0}}, Case{tedRight, {0, 0}}, Case{tedUp, {0, 10}}, Case{tedDown, {0, 0}}}) {
        TTransition transition;
        transition.TransitionNumber = 166;
        transition.Direction = c.direction;
        HeadlessSurface surface(test::oldPicture(10, 10));
        RunTransition(transition, big, surface, nullptr, {}, {});
        EXPECT_EQ(surface.canvas(), big.copy(QRect(c.origin, QSize(10, 10)))) << int(c.direction);
    }
}

// The process's address space now, in bytes.
rlim_t addressSpaceInUse() {
    // The first field of /proc/self/statm is the program's total size in pages. Both a missing
    // file and an unread number give 0, which the caller asserts against.
    unsigned long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
}

// Memory that runs out is the engine's error: the run swallows and reports it, and nothing writes
// through a copy that could not be made (the canvas shares its pixels with the picture it came from).
TEST(RunTransition, RunningOutOfMemoryIsReportedNotACrash) {
    // The address sanitizer reserves more address space than the tight limit allows, so the test
    // is skipped under it.
    if (test::kAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer reserves more address space than the limit this test sets";
    test::VirtualClockScope clock;
    // At 4 bytes per pixel, 2048×2048 makes one 16 MiB frame, so an 8 MiB margin cannot hold even
    // one copy.
    const QImage before = test::oldPicture(2048, 2048);
    const QImage after = test::newPicture(2048, 2048);
    HeadlessSurface surface(before);
    int frames = 0;
    surface.setSink([&](const QImage&, const QRect&, qint64) { ++frames; });
    TTransition transition;
    // Row 24 is the soft-edged circle of style 1, sub-style 2, seen above.
    transition.TransitionNumber = 24;
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    ASSERT_GT(addressSpaceInUse(), 0u);
    rlimit tight = saved;
    tight.rlim_cur = addressSpaceInUse() + 8 * 1024 * 1024; // less than one 16 MiB frame
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    RunTransition(transition, after, surface, nullptr, {}, {});
    // The limit is restored before any assertion, so a failure cannot leave later tests under it.
    ASSERT_EQ(setrlimit(RLIMIT_AS, &saved), 0);

    const RunReport report{frames, LastRunError()};
    EXPECT_TRUE(report.error.contains(QStringLiteral("out of memory"))) << report.error.toStdString();
    EXPECT_EQ(frames, 0);
    // With zero frames drawn, the report counts as having drawn nothing, and its summary opens
    // with that phrase.
    EXPECT_TRUE(report.drewNothing());
    EXPECT_TRUE(report.summary().startsWith(QStringLiteral("nothing could be drawn")))
        << report.summary().toStdString();
    // The canvas shares pixels with before, so a failed copy must leave this pixel as it was.
    EXPECT_EQ(surface.canvas().pixel(5, 5), before.pixel(5, 5));

    // With memory back, the same run goes well and leaves no error behind.
    RunTransition(transition, after, surface, nullptr, {}, {});
    // A successful run clears the error left by the failed one, and its report summary is empty.
    EXPECT_TRUE(LastRunError().isEmpty());
    EXPECT_GT(frames, 0);
    EXPECT_TRUE((RunReport{frames, LastRunError()}.summary().isEmpty()));
}

} // namespace
} // namespace lumi::transitions
