// The viewer's keys, mouse, menu, pause prompt and Go To Slide, driven by scripted input.
#include "player/PlayerTestSupport.h"

#include <gtest/gtest.h>

using namespace lumi;
using namespace lumi::show;
using lumi::test::ShowRun;

namespace {
// The virtual time at which the first slide is shown. Each timed slide follows one Additional_Time
// later, so with 1000 ms slides slide 4 arrives at 250 + 4 × 1000 = 4250.
constexpr qint64 kFirstStep = 250;
}

// Whether or not the show loops, Left at 1000 jumps from slide 0 straight to slide 3. Stopping at
// 3000 keeps slide 3's own 5000 ms timer out of the steps.
TEST(Navigation, LeftOnTheFirstSlideGoesToTheLast) {
    for (const bool loop : {false, true}) {
        auto show = test::makeShow(4, 5000);
        show->LoopShow = loop;
        ShowRun run(*show);
        run.keys("1000:Left").until(3000).play();
        EXPECT_EQ(run.recorder.stepIndexes(), (std::vector<int>{0, 3})) << "loop " << loop;
        EXPECT_EQ(run.recorder.stepTimes().back(), 1000);
    }
}

// With two 5000 ms slides, slide 1 is on screen from 5250, so at 6000 every key, back keys
// included, closes the show at that moment instead of stepping.
TEST(Navigation, ForwardAndBackKeysOnTheLastSlideEndTheShow) {
    for (const char* key : {"Right", "Enter", "Left", "Backspace", "Click", "Menu:Forward", "Menu:Back"}) {
        auto show = test::makeShow(2, 5000);
        ShowRun run(*show);
        run.keys(QStringLiteral("6000:%1").arg(QLatin1String(key))).play();
        EXPECT_EQ(run.recorder.stepIndexes(), (std::vector<int>{0, 1})) << key;
        ASSERT_TRUE(run.recorder.closeEvent()) << key;
        EXPECT_EQ(run.recorder.closeEvent()->ms, 6000) << key;
    }
}

TEST(Navigation, BackKeysGoToThePreviousSlideInTheMiddle) {
    auto show = test::makeShow(4, 5000);
    ShowRun run(*show);
    // Right at 1000 and 2000 reach slide 2, then Backspace and Menu:Back each step back one slide.
    // Stopping at 4500 comes before slide 0's timer, which would run out at 9000.
    run.keys("1000:Right,2000:Right,3000:Backspace,4000:Menu:Back").until(4500).play();
    EXPECT_EQ(run.recorder.stepIndexes(), (std::vector<int>{0, 1, 2, 1, 0}));
}

TEST(Navigation, EscStopsTheShowAtTheSlideOnScreen) {
    auto show = test::makeShow(6, 1000);
    ShowRun run(*show);
    // Slide 4 is on screen from 4250 on.
    EXPECT_EQ(run.keys("4500:Esc").play(), 4);
    EXPECT_EQ(run.recorder.closeEvent()->ms, 4500);
    auto stopped = test::makeShow(6, 1000);
    ShowRun viaMenu(*stopped);
    EXPECT_EQ(viaMenu.keys("3500:Menu:Stop").play(), 3);
}

TEST(Navigation, PauseShowsThePromptAndResumeShowsTheNextSlide) {
    auto show = test::makeShow(3, 5000);
    ShowRun run(*show);
    run.keys("1000:Space,3000:Resume").until(4000).play();
    ASSERT_EQ(run.recorder.of("pause").size(), 1u);
    EXPECT_EQ(run.recorder.of("pause")[0].ms, 1000);
    // Resume at 3000 shows slide 1 at once, not when slide 0's 5000 ms would have run out at 5250.
    EXPECT_EQ(run.recorder.stepTimes(), (std::vector<qint64>{kFirstStep, 3000}));
    EXPECT_EQ(run.recorder.stepIndexes(), (std::vector<int>{0, 1}));
    // The caption counts slides from 1 and names the file from makeShow, so slide index 0 reads as
    // "Slide no. 1 slide0.png".
    EXPECT_EQ(run.promptCaption,
              QStringLiteral("Slide Show paused at Slide no. 1 slide0.png. Click here to resume."));
}

TEST(Navigation, PauseKeysAllPause) {
    for (const char* key : {"Space", "P", "Pause", "Menu:Pause"}) {
        auto show = test::makeShow(3, 5000);
        ShowRun run(*show);
        run.keys(QStringLiteral("1000:%1").arg(QLatin1String(key))).until(2000).play();
        EXPECT_EQ(run.recorder.of("pause").size(), 1u) << key;
        EXPECT_EQ(run.recorder.stepIndexes(), (std::vector<int>{0})) << key;
    }
}

TEST(Navigation, EscWhilePausedShowsThePromptAgainThenAbortReturnsThePausedSlide) {
    auto show = test::makeShow(4, 5000);
    ShowRun run(*show);
    // Esc while paused shows the prompt a second time, which is the second pause event. Abort at
    // 4000 then closes and returns the slide that was paused, slide 1.
    EXPECT_EQ(run.keys("1000:Right,2000:P,3000:Esc,4000:Abort").play(), 1);
    EXPECT_EQ(run.recorder.of("pause").size(), 2u);
    EXPECT_EQ(run.recorder.closeEvent()->ms, 4000);
    EXPECT_EQ(run.recorder.stepIndexes(), (std::vector<int>{0, 1}));
}

TEST(Navigation, ResumingAfterEscWhilePausedEndsTheShow) {
    auto show = test::makeShow(4, 5000);
    ShowRun run(*show);
    // After Esc, Resume does not go on to slide 2. It closes the show at 4000 with slide 1 as the
    // result.
    EXPECT_EQ(run.keys("1000:Right,2000:P,3000:Esc,4000:Resume").play(), 1);
    EXPECT_EQ(run.recorder.closeEvent()->ms, 4000);
    EXPECT_EQ(run.recorder.stepIndexes(), (std::vector<int>{0, 1}));
}

TEST(Navigation, AbortWithoutEscReturnsThePausedSlide) {
    auto show = test::makeShow(4, 5000);
    ShowRun run(*show);
    // At 6000 slide 1 is on screen (5250 to 10250), so pausing and then aborting returns 1.
    EXPECT_EQ(run.keys("6000:Space,7000:Abort").play(), 1);
}

TEST(Navigation, NumPadOneHasNoEffect) {
    auto show = test::makeShow(3, 1000);
    ShowRun run(*show);
    // Each NumPad1 falls inside a different slide: 500 in slide 0, 1300 in slide 1, 2100 in slide
    // 2. None of them moves a step off the 1000 ms grid.
    run.keys("500:NumPad1,1300:NumPad1,2100:NumPad1").play();
    EXPECT_EQ(run.recorder.stepTimes(),
              (std::vector<qint64>{kFirstStep, kFirstStep + 1000, kFirstStep + 2000}));
}

TEST(Navigation, DismissedMenuLeavesATimedSlideOnScreen) {
    auto show = test::makeShow(3, 1000);
    ShowRun run(*show);
    // The right-click menu opens at 500 and no command is chosen. Slide 0 then outlasts its 1000
    // ms and stays on screen until Right at 9000.
    run.keys("500:RightClick,9000:Right").until(9500).play();
    EXPECT_EQ(run.menuPopups, 1);
    EXPECT_EQ(run.recorder.stepTimes(), (std::vector<qint64>{kFirstStep, 9000}));
}

TEST(Navigation, GoToSlideShowsTheChosenSlideAtOnce) {
    auto show = test::makeShow(5, 5000);
    ShowRun run(*show);
    run.keys("1000:GoTo:3").until(2000).play();
    // The dialog offers the slide that would come next (1), the script picks 3, and slide 3 is
    // shown at 1000 with no wait.
    EXPECT_EQ(run.goToPreselection, 1); // the slide due next
    EXPECT_EQ(run.recorder.stepIndexes(), (std::vector<int>{0, 3}));
    EXPECT_EQ(run.recorder.stepTimes().back(), 1000);
}

TEST(Navigation, GoToSlideCancelledShowsTheSlideDueNext) {
    auto show = test::makeShow(5, 5000);
    ShowRun run(*show);
    run.keys("1000:GoTo:Cancel").until(2000).play();
    EXPECT_EQ(run.recorder.stepIndexes(), (std::vector<int>{0, 1}));
    EXPECT_EQ(run.recorder.stepTimes().back(), 1000);
}

TEST(Navigation, GoToSlideOnTheLastSlide) {
    // Cancelled: nothing lies ahead and the show ends at once.
    auto show = test::makeShow(3, 5000);
    ShowRun cancelled(*show);
    // Slide 2, the last, is on screen from 10250. The dialog opened at 11000 preselects -1, and
    // cancelling it closes the show at that moment.
    cancelled.keys("11000:GoTo:Cancel").play();
    EXPECT_EQ(cancelled.goToPreselection, -1);
    EXPECT_EQ(cancelled.recorder.closeEvent()->ms, 11000);
    // A chosen slide is shown, and the show goes on from there, whether the show was paused or not.
    for (const char* keys : {"11000:GoTo:0", "10500:Space,11000:GoTo:0,11500:Resume"}) {
        auto again = test::makeShow(3, 5000);
        ShowRun chosen(*again);
        chosen.keys(keys).play();
        EXPECT_EQ(chosen.recorder.stepIndexes(), (std::vector<int>{0, 1, 2, 0, 1, 2})) << keys;
    }
}

TEST(Navigation, KeyDuringTransitionEndsItAndThenActs) {
    auto show = test::makeShow(4, 5000);
    show->slide(1)->Transition.Milliseconds = 2000;
    ShowRun run(*show);
    // Slide 1's transition runs from 5250 to 7250; Right arrives at 5750.
    run.keys("5750:Right").until(8000).play();
    const auto& runs = *run.transitions.runs;
    ASSERT_GE(runs.size(), 3u);
    EXPECT_TRUE(runs[1].aborted);
    EXPECT_LT(runs[1].tookMs, 2000);
    // The transition ended at the first frame after the key, and then the key moved on.
    EXPECT_EQ(run.recorder.stepIndexes(), (std::vector<int>{0, 1, 2}));
    // Slide 2 is stepped to exactly when the aborted transition returned, with no extra wait.
    EXPECT_EQ(run.recorder.stepTimes()[2], 5250 + runs[1].tookMs);
    EXPECT_LE(runs[1].tookMs, 520);
}

TEST(Navigation, OtherKeysDoNotCutATransitionShort) {
    auto show = test::makeShow(3, 5000);
    show->slide(1)->Transition.Milliseconds = 2000;
    ShowRun run(*show);
    // F1 and NumPad1 do not count as navigation, so slide 1's transition runs its full 2000 ms.
    run.keys("5750:F1,5800:NumPad1").until(8000).play();
    EXPECT_FALSE((*run.transitions.runs)[1].aborted);
}

TEST(Navigation, CursorIsHiddenDuringTheShowUnlessTheShowAsksForIt) {
    for (const bool showCursor : {false, true}) {
        auto show = test::makeShow(2, 1000);
        show->ShowMouseCursor = showCursor;
        ShowRun run(*show);
        run.play();
        const auto& history = run.cursorHistory;
        const bool everHidden = std::find(history.begin(), history.end(), false) != history.end();
        // The cursor is hidden at some point only when the show does not ask for it.
        EXPECT_EQ(everHidden, !showCursor);
        EXPECT_TRUE(run.cursorVisibleAtEnd); // shown again when play ends
    }
}

TEST(Navigation, MenuCommandAfterRightClickActs) {
    auto show = test::makeShow(3, 1000);
    ShowRun run(*show);
    run.keys("500:RightClick,600:Menu:Forward").until(700).play();
    // Right-click at 500 opens the menu, and Forward picked from it at 600 shows slide 1 then, not
    // at 1250.
    EXPECT_EQ(run.recorder.stepTimes(), (std::vector<qint64>{kFirstStep, 600}));
}
