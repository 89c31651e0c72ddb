// Steps, duration rules, the slide timer, schedules, looping and the end of a show, in virtual time.
#include "player/DurationRules.h"
#include "player/Letterbox.h"
#include "player/PlayerTestSupport.h"

#include <gtest/gtest.h>

using namespace lumi;
using namespace lumi::show;
using lumi::test::ShowRun;

namespace {

// StartShow waits 250 ms before the first step.
constexpr qint64 kFirstStep = 250;

// The default schedule but on no day of the week: never active.
void exclude(TSlide& slide) {
    slide.Schedule.DayMask = 0;
}

} // namespace

TEST(Sequencing, TimedSlideAdvancesFromItsStepStartTransitionIncluded) {
    auto show = test::makeShow(3, 5000);
    show->slide(1)->Transition.Milliseconds = 2000;
    ShowRun run(*show);
    EXPECT_EQ(run.play(), 0);
    EXPECT_EQ(run.recorder.stepIndexes(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(run.recorder.stepTimes(),
              (std::vector<qint64>{kFirstStep, kFirstStep + 5000, kFirstStep + 10000}));
    // Slide 1's timer was armed for what was left after its 2000 ms transition.
    const auto timers = run.recorder.of("timer");
    ASSERT_GE(timers.size(), 2u);
    EXPECT_EQ(timers[1].value, 3000);
    // The last slide's duration runs out and the window closes; a show that runs to its end returns
    // the start index.
    ASSERT_TRUE(run.recorder.closeEvent());
    EXPECT_EQ(run.recorder.closeEvent()->ms, kFirstStep + 15000);
    EXPECT_FALSE(show->Playing());
    EXPECT_FALSE(show->LastPicture);
}

TEST(Sequencing, AdditionalTimeShorterThanTransitionAdvancesAtFirstTick) {
    auto show = test::makeShow(2, 1000);
    show->slide(0)->Transition.Milliseconds = 2000;
    ShowRun run(*show);
    run.play();
    EXPECT_EQ(run.recorder.stepTimes(), (std::vector<qint64>{kFirstStep, kFirstStep + 2000 + 1}));
}

TEST(Sequencing, LongWaitsRunInSlicesOfAtMostAMinute) {
    auto show = test::makeShow(2, 150000);
    ShowRun run(*show);
    run.play();
    EXPECT_EQ(run.recorder.stepTimes(), (std::vector<qint64>{kFirstStep, kFirstStep + 150000}));
    std::vector<int> intervals;
    for (const auto& t : run.recorder.of("timer"))
        if (t.ms < kFirstStep + 150000) intervals.push_back(t.value);
    EXPECT_EQ(intervals, (std::vector<int>{60000, 60000, 30000}));
}

// Without the sound they wait for, the sound rules take their fallback rows.
struct RuleCase {
    TSlideDurationType duration;
    int additional;
    qint64 stays; // from slide 0's step to slide 1's
};

class DurationRuleWithoutSound : public ::testing::TestWithParam<RuleCase> {};

TEST_P(DurationRuleWithoutSound, SlideStaysAsLongAsTheRuleSays) {
    const RuleCase c = GetParam();
    auto show = test::makeShow(2, c.additional);
    show->slide(0)->Duration = c.duration;
    ShowRun run(*show);
    run.play();
    const auto times = run.recorder.stepTimes();
    ASSERT_EQ(times.size(), 2u);
    EXPECT_EQ(times[1] - times[0], c.stays);
}

INSTANTIATE_TEST_SUITE_P(Rules, DurationRuleWithoutSound,
                         ::testing::Values(RuleCase{sdTimeElapsed, 4000, 4000},
                                           RuleCase{sdForeSoundEnded, 4000, 1},
                                           RuleCase{sdBackSoundEnded, 4000, 1},
                                           RuleCase{sdForeSoundSync, 4000, player::SyncFallbackMs},
                                           RuleCase{sdBackSoundSync, 9000, player::SyncFallbackMs}));

TEST(Sequencing, EnterPressedSlideWaitsForTheViewer) {
    auto show = test::makeShow(2, 1000);
    show->slide(0)->Duration = sdEnterPressed;
    ShowRun run(*show);
    run.keys("100000:Enter").play();
    EXPECT_EQ(run.recorder.stepTimes(), (std::vector<qint64>{kFirstStep, 100000}));
}

TEST(Sequencing, SlidesOutsideTheirScheduleAreSkipped) {
    auto show = test::makeShow(4, 1000);
    exclude(*show->slide(1));
    exclude(*show->slide(2));
    ShowRun run(*show);
    run.play();
    EXPECT_EQ(run.recorder.stepIndexes(), (std::vector<int>{0, 3}));
}

TEST(Sequencing, CurrentSlideIsLastWhenEveryLaterOneIsExcluded) {
    auto show = test::makeShow(3, 1000);
    exclude(*show->slide(1));
    exclude(*show->slide(2));
    ShowRun run(*show);
    run.play();
    EXPECT_EQ(run.recorder.stepIndexes(), (std::vector<int>{0}));
    ASSERT_TRUE(run.recorder.closeEvent());
    EXPECT_EQ(run.recorder.closeEvent()->ms, kFirstStep + 1000);
}

TEST(Sequencing, LoopingShowStartsAgainWithSlideZeroWhateverItsSchedule) {
    auto show = test::makeShow(3, 1000);
    show->LoopShow = true;
    exclude(*show->slide(0)); // taken after wrapping anyway
    ShowRun run(*show);
    run.until(kFirstStep + 4500).play(1);
    EXPECT_EQ(run.recorder.stepIndexes(), (std::vector<int>{1, 2, 0, 1, 2}));
}

TEST(Sequencing, SpacerDrawsNothingButKeepsItsDuration) {
    auto show = test::makeShow(3, 1000);
    TSlide& spacer = *show->slide(1);
    spacer.Spacer = true;
    spacer.Additional_Time = 2500;
    spacer.Transition.Milliseconds = 500;
    ShowRun run(*show);
    run.play();
    EXPECT_EQ(run.recorder.stepTimes(),
              (std::vector<qint64>{kFirstStep, kFirstStep + 1000, kFirstStep + 3500}));
    // No transition ran for the spacer.
    EXPECT_EQ(run.transitions.runs->size(), 2u);
}

TEST(Sequencing, ScreenShowsTheComposedSlideLetterboxed) {
    auto show = test::makeShow(1, 1000);
    ShowRun run(*show);
    run.options.screenSize = QSize(320, 320);
    run.play();
    ASSERT_FALSE(run.lastFrame.isNull());
    // A 4:3 show on a square screen: black bars above and below, the slide's colour between.
    EXPECT_EQ(run.lastFrame.pixel(160, 10), qRgb(0, 0, 0));
    EXPECT_EQ(run.lastFrame.pixel(160, 160), test::slideColour(1).rgb());
    EXPECT_EQ(run.lastFrame.pixel(160, 310), qRgb(0, 0, 0));
}

TEST(Letterbox, FitsTheShowsAspectRatioThroughTwipsAndCentres) {
    struct Case {
        QSize window;
        double aspect;
        int dpi;
        QRect want;
    };
    const Case cases[] = {
        {{1280, 1024}, 0.75, 96, {0, 32, 1280, 960}},
        {{1920, 1080}, 0.75, 96, {240, 0, 1440, 1080}},
        {{1024, 768}, 0.75, 96, {0, 0, 1024, 768}},
        {{800, 600}, 1.0, 120, {100, 0, 600, 600}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(player::letterboxCanvas(c.window, c.aspect, c.dpi), c.want)
            << c.window.width() << "x" << c.window.height();
}

TEST(Sequencing, KeepAwakeEveryTwoSecondsWhileTheShowRuns) {
    auto show = test::makeShow(2, 5000);
    ShowRun run(*show);
    run.play();
    // The show runs from 0 to 10250 ms: keep-awake at 2000, 4000, 6000, 8000 and 10000.
    EXPECT_EQ(run.keepAwakeCount, 5);
}
