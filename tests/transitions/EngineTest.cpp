// The engine: pacing under the virtual clock, passes, abort, events and the preparation rules, on a
// probe effect that only counts its frames.
#include "TransitionTestSupport.h"

#include "transitions/PixelOps.h"
#include "transitions/TimedTransitionEffect.h"
#include "transitions/TransitionError.h"

#include <gtest/gtest.h>

namespace lumi::transitions {
namespace {

using test::newPicture;
using test::oldPicture;
using test::VirtualClockScope;

// Records, for each RenderFrame call, the position it was given and whether the pass was reversed
// at that moment, so the tests can check the engine's pacing and pass handling without looking at
// pixels. Only left and right are allowed, and left is the default. When renderCostUs is set, each
// frame sleeps that long on the platform clock, which stands for the time spent drawing.
class ProbeEffect : public TTimedTransitionEffect {
public:
    // The unit count Initialize hands to the engine; the test at the end sets it to 0 to reach the
    // SilentAbort path.
    int units = 255;
    // The engine keeps every drawn position a multiple of this, as the fast-display and
    // zero-millisecond tests check.
    int minStep = 1;
    qint64 renderCostUs = 0;
    std::vector<int> positions;
    std::vector<bool> reversedAtFrame;

    ProbeEffect() { setAllowedDirections(directionBit(show::tedLeft) | directionBit(show::tedRight), show::tedLeft); }
    QString GetDescription() const override { return QStringLiteral("Probe"); }
    bool NeedsWorkImage() const override { return true; }
    int MinStep() const override { return minStep; }
    // The base Initialize runs first. Then the work image gets the old picture, because a new work
    // image comes uncleared (it is filled with (1, 2, 3) in the driver).
    int Initialize(TTETransitionData& data) override {
        TTimedTransitionEffect::Initialize(data);
        copyWhole(*data.source, *data.work);
        return units;
    }
    // The base RenderFrame runs before recording, so effectiveReversed() reflects the pass being
    // drawn, including pass two's reversal.
    void RenderFrame(TTETransitionData& data, int position, int step, int count, int previous) override {
        TTimedTransitionEffect::RenderFrame(data, position, step, count, previous);
        positions.push_back(position);
        reversedAtFrame.push_back(effectiveReversed());
        if (renderCostUs)
            platform::clock().sleepFor(renderCostUs);
    }
};

// One presentation as the sink saw it: the clock time it arrived, the effect's frame info at that
// moment and a deep copy of the screen.
struct Presented {
    qint64 timeUs;
    FrameInfo info;
    QImage screen;
};

// Prepares on the surface, puts the new picture in, executes; returns every presented frame.
std::vector<Presented> run(TTransitionEffect& effect, HeadlessSurface& surface, const QImage& next) {
    std::vector<Presented> frames;
    // The copy keeps each record's pixels as they were when presented.
    surface.setSink([&](const QImage& screen, const QRect&, qint64 t) {
        frames.push_back({t, effect.frameInfo(), screen.copy()});
    });
    EXPECT_TRUE(effect.Prepare(surface, surface.canvas().rect()));
    // The new picture goes onto the canvas only after Prepare, so Prepare sees the old picture as
    // the starting screen; swapping these two steps would start from the new picture.
    surface.canvas() = next;
    effect.Execute();
    return frames;
}

class Pacing : public ::testing::TestWithParam<double> {};

// The run ends (its last frame shown for its frame time) within one frame of `milliseconds`: the frame
// cost, or the pacing's own frame period when the display is faster, plus the last frame's own cost.
void expectEndsWithinOneFrame(const std::vector<Presented>& frames, double milliseconds, double frameCostMs) {
    // Two frames are needed to measure the last period.
    ASSERT_GE(frames.size(), 2u);
    const double endMs = double(platform::clock().nowUs()) / 1000.0;
    const double periodMs = double(frames.back().timeUs - frames[frames.size() - 2].timeUs) / 1000.0;
    // Tolerance example: at 40 ms a frame the period is also about 40, giving 40 + 40 + 0.5 = 80.5
    // ms. On a 1 ms display where pacing waits 12 ms between frames, it is 12 + 1 + 0.5 = 13.5 ms.
    EXPECT_NEAR(endMs, milliseconds, std::max(frameCostMs, periodMs) + frameCostMs + 0.5)
        << frames.size() << " frames, last period " << periodMs;
}

// 255 units over 3000 ms. Positions must rise strictly, and the last presented frame must be
// position 255 whatever the frame cost.
TEST_P(Pacing, EndsWithinOneFrameOfMilliseconds) {
    VirtualClockScope clock;
    const qint64 frameUs = qint64(GetParam() * 1000);
    HeadlessSurface surface(oldPicture(32, 24), frameUs);
    ProbeEffect probe;
    probe.Milliseconds = 3000;
    const auto frames = run(probe, surface, newPicture(32, 24));
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames.back().info.position, 255);
    expectEndsWithinOneFrame(frames, 3000, GetParam());
    for (size_t i = 1; i < probe.positions.size(); ++i)
        EXPECT_GT(probe.positions[i], probe.positions[i - 1]);
    // Fast displays show more frames, never more than one per unit.
    EXPECT_LE(frames.size(), 256u);
}

// Frame costs in milliseconds: 1, 10, about 16.67 (60 Hz), 40, 120 and 450.
INSTANTIATE_TEST_SUITE_P(FrameCosts, Pacing, ::testing::Values(1.0, 10.0, 1000.0 / 60, 40.0, 120.0, 450.0));

// At 700 ms a frame, once a frame's end leaves less than one frame of the 3000 ms, the next frame
// must jump to 255 and be the last. For example, a frame shown at 2.0 s ends at 2.7 s and leaves
// 0.3 s.
TEST(Pacing, FrameCostAboveRemainingTimeJumpsToTheEnd) {
    VirtualClockScope clock;
    const qint64 frameUs = 700000;
    HeadlessSurface surface(oldPicture(16, 16), frameUs);
    ProbeEffect probe;
    probe.Milliseconds = 3000;
    const auto frames = run(probe, surface, newPicture(16, 16));
    bool checked = false;
    for (size_t i = 0; i + 1 < frames.size(); ++i) {
        const qint64 frameEndUs = frames[i].timeUs + frameUs;
        if (3000000 - frameEndUs < frameUs) {
            EXPECT_EQ(frames[i + 1].info.position, 255) << "frame " << i;
            EXPECT_EQ(i + 2, frames.size());
            checked = true;
            break;
        }
    }
    // Guards against a run that never reached the condition, which would otherwise pass with no
    // checks.
    EXPECT_TRUE(checked);
}

// 400 units with a minimum step of 8 allow at most 400 / 8 = 50 steps plus one final frame, hence
// 51. Every position before the last must be a multiple of 8.
TEST(Pacing, WaitsOnFastDisplaysAndKeepsMultiplesOfTheMinimumStep) {
    VirtualClockScope clock;
    HeadlessSurface surface(oldPicture(16, 16), 1000); // 1 ms per frame: the pacing must wait
    ProbeEffect probe;
    probe.Milliseconds = 2000;
    probe.units = 400;
    probe.minStep = 8;
    const auto frames = run(probe, surface, newPicture(16, 16));
    expectEndsWithinOneFrame(frames, 2000, 1);
    EXPECT_LE(frames.size(), 51u);
    for (size_t i = 0; i + 1 < probe.positions.size(); ++i)
        EXPECT_EQ(probe.positions[i] % 8, 0) << probe.positions[i];
}

// With no time given, every multiple of 3 below 20 is drawn: 3 to 18, six calls. The seventh frame
// is the final one at position 20, which shows the new picture without a RenderFrame call.
TEST(Pacing, ZeroMillisecondsDrawsEveryMinimumStepAtFullSpeed) {
    VirtualClockScope clock;
    HeadlessSurface surface(oldPicture(16, 16), 5000);
    ProbeEffect probe;
    probe.units = 20;
    probe.minStep = 3;
    const auto frames = run(probe, surface, newPicture(16, 16));
    EXPECT_EQ(probe.positions, (std::vector<int>{3, 6, 9, 12, 15, 18}));
    ASSERT_EQ(frames.size(), 7u);
    EXPECT_EQ(frames.back().screen, newPicture(16, 16));
}

// An abort at the first query means no RenderFrame at all. The single presented frame and the
// surface both still end on the new picture.
TEST(Abort, AtTheFirstFrameStillEndsOnTheNewPicture) {
    VirtualClockScope clock;
    HeadlessSurface surface(oldPicture(20, 10));
    ProbeEffect probe;
    probe.Milliseconds = 3000;
    probe.OnAbortQuery = [](TTransitionEffect&, bool& abort) { abort = true; };
    const auto frames = run(probe, surface, newPicture(20, 10));
    EXPECT_TRUE(probe.positions.empty());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames.back().screen, newPicture(20, 10));
    EXPECT_EQ(surface.screen(), newPicture(20, 10));
}

TEST(Abort, IsAskedAtMostEveryIntervalAndEndsTheRunEarly) {
    VirtualClockScope clock;
    HeadlessSurface surface(oldPicture(20, 10));
    ProbeEffect probe;
    probe.Milliseconds = 3000;
    std::vector<qint64> asked;
    probe.OnAbortQuery = [&](TTransitionEffect&, bool& abort) {
        asked.push_back(platform::clock().nowMs());
        // Abort is answered yes from 1000 ms on, so the run must stop well before its 3000 ms.
        abort = platform::clock().nowMs() >= 1000;
    };
    const auto frames = run(probe, surface, newPicture(20, 10));
    ASSERT_GE(asked.size(), 4u);
    // The two unthrottled checks before the first frame, then one per interval.
    for (size_t i = 3; i < asked.size(); ++i)
        EXPECT_GT(asked[i] - asked[i - 1], 300);
    // The 1400 ms bound allows the 1000 ms threshold plus one query interval of just over 300 ms.
    EXPECT_LT(frames.back().timeUs, 1400000);
    EXPECT_LT(probe.positions.back(), 255);
    EXPECT_EQ(frames.back().screen, newPicture(20, 10));
}

// Only one effect in the process can be prepared at a time; a second Prepare fails while the first
// holds it.
TEST(Prepare, OnlyOneEffectOfTheProcessAtATime) {
    HeadlessSurface surface(oldPicture(8, 8));
    auto first = std::make_unique<ProbeEffect>();
    ProbeEffect second;
    ASSERT_TRUE(first->Prepare(surface, QRect(0, 0, 8, 8)));
    EXPECT_TRUE(TTransitionEffect::anyPrepared());
    EXPECT_FALSE(second.Prepare(surface, QRect(0, 0, 8, 8)));
    first.reset(); // the destructor unprepares
    EXPECT_FALSE(TTransitionEffect::anyPrepared());
    // Unpreparing also takes the surface's overlay down.
    EXPECT_FALSE(surface.overlayUp());
    EXPECT_TRUE(second.Prepare(surface, QRect(0, 0, 8, 8)));
    EXPECT_TRUE(second.Prepare(surface, QRect(0, 0, 4, 4))); // preparing again unprepares first
    second.UnPrepare();
    EXPECT_FALSE(TTransitionEffect::anyPrepared());
}

// A rectangle wholly outside the 8×8 surface and a disabled effect both fail. Neither leaves an
// overlay or a prepared effect behind.
TEST(Prepare, FailsWithNothingChangedForARectangleOutsideOrADisabledEffect) {
    HeadlessSurface surface(oldPicture(8, 8));
    ProbeEffect probe;
    EXPECT_FALSE(probe.Prepare(surface, QRect(20, 20, 5, 5)));
    probe.setEnabled(false);
    EXPECT_FALSE(probe.Prepare(surface, QRect(0, 0, 8, 8)));
    EXPECT_FALSE(surface.overlayUp());
    EXPECT_FALSE(TTransitionEffect::anyPrepared());
}

// A disabled effect with the flicker-free fallback still presents exactly one frame, the new
// picture, and never draws.
TEST(Execute, DisabledWithFlickerFreeFallbackShowsTheNewPictureInOneFrame) {
    VirtualClockScope clock;
    HeadlessSurface surface(oldPicture(8, 8));
    ProbeEffect probe;
    probe.Milliseconds = 1000;
    probe.setEnabled(false);
    probe.FlickerFreeWhenDisabled = true;
    const auto frames = run(probe, surface, newPicture(8, 8));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].screen, newPicture(8, 8));
    EXPECT_TRUE(probe.positions.empty());
}

TEST(Execute, EventsFireInOrderOnceForOneOrTwoPasses) {
    // Each pass setting gets its own clock, surface and probe, so the event lists don't mix.
    for (const auto passes : {show::teOnePass, show::teTwoPasses}) {
        VirtualClockScope clock;
        HeadlessSurface surface(oldPicture(8, 8));
        ProbeEffect probe;
        probe.Milliseconds = 200;
        probe.PassSetting = passes;
        std::vector<std::string> events;
        probe.OnBeforeTransition = [&](TTransitionEffect&) { events.push_back("before"); };
        probe.OnStartTransition = [&](TTransitionEffect&) { events.push_back("start"); };
        probe.OnEndTransition = [&](TTransitionEffect&) { events.push_back("end"); };
        probe.OnFinalizeTransition = [&](TTETransitionData& data) {
            // The last frame is still on the frame canvas.
            EXPECT_EQ(*data.frameCanvas, newPicture(8, 8));
            events.push_back("finalize");
        };
        probe.OnAfterTransition = [&](TTransitionEffect& e) {
            EXPECT_FALSE(e.prepared());
            events.push_back("after");
        };
        run(probe, surface, newPicture(8, 8));
        EXPECT_EQ(events, (std::vector<std::string>{"before", "start", "end", "finalize", "after"})) << passes;
    }
}

// DistributedTime splits the 3001 ms between the passes. Pass one ends on the solid colour near
// 1500 ms and pass two ends near 3000 ms, each within 11 ms at 10 ms a frame.
TEST(Execute, TwoPassesShareTheTimeAndMeetAtTheSolidColour) {
    VirtualClockScope clock;
    HeadlessSurface surface(oldPicture(12, 8), 10000);
    ProbeEffect probe;
    probe.Milliseconds = 3001;
    probe.PassSetting = show::teTwoPasses;
    probe.Pass2Options.DistributedTime = true;
    probe.Pass2Options.Reversed = true;
    // The colour is in 0x00BBGGRR order: its low byte is red, so 0x0000FF gives qRgb(255, 0, 0).
    probe.Pass2Options.SolidColor = 0x0000FF; // red as 0x00BBGGRR
    const auto frames = run(probe, surface, newPicture(12, 8));
    size_t lastOfPass1 = 0;
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i].info.pass == 1)
            lastOfPass1 = i;
    QImage red(12, 8, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    EXPECT_EQ(frames[lastOfPass1].screen, red);
    EXPECT_NEAR(double(frames[lastOfPass1].timeUs) / 1000, 1500, 11);
    EXPECT_NEAR(double(frames.back().timeUs) / 1000, 3000, 11);
    EXPECT_EQ(frames.back().screen, newPicture(12, 8));
    // The split time is not written back into Milliseconds.
    EXPECT_EQ(probe.Milliseconds, 3001);
    // Pass2Options.Reversed turns the first pass round only.
    ASSERT_FALSE(probe.reversedAtFrame.empty());
    EXPECT_TRUE(probe.reversedAtFrame.front());
    EXPECT_FALSE(probe.reversedAtFrame.back());
}

// Zero units makes Execute throw SilentAbort. OnAfterTransition still runs, and the prepared state
// and overlay are cleared before the exception leaves.
TEST(Execute, NoUnitsEndsWithTheSilentAbortAndCleansUp) {
    HeadlessSurface surface(oldPicture(8, 8));
    ProbeEffect probe;
    probe.units = 0;
    bool after = false;
    probe.OnAfterTransition = [&](TTransitionEffect&) { after = true; };
    ASSERT_TRUE(probe.Prepare(surface, QRect(0, 0, 8, 8)));
    EXPECT_THROW(probe.Execute(), SilentAbort);
    EXPECT_TRUE(after);
    EXPECT_FALSE(probe.prepared());
    EXPECT_FALSE(TTransitionEffect::anyPrepared());
    EXPECT_FALSE(surface.overlayUp());
}

TEST(Direction, ReversedDirectionsAndTheAllowedSet) {
    using namespace show;
    ProbeEffect probe;
    const std::pair<TTEEffectDirection, TTEEffectDirection> pairs[] = {
        {tedNone, tedNone},         {tedRight, tedLeft},       {tedDown, tedUp},         {tedDownRight, tedUpLeft},
        {tedDownLeft, tedUpRight},  {tedIn, tedOut},           {tedOut, tedIn},
    };
    for (const auto& [d, reversed] : pairs) {
        // Allows every direction bit (0x7FF) with no default, so setDirection accepts each d in
        // the table.
        struct Free : ProbeEffect {
            Free() { setAllowedDirections(0x7FF, show::tedNone); }
        } free;
        free.setDirection(d);
        EXPECT_EQ(free.GetReversedDirection(), reversed) << int(d);
    }
    // The probe's allowed set holds only left and right, so tedDown is ignored. Reversed turns
    // right into left.
    EXPECT_EQ(probe.Direction(), tedLeft);
    probe.setDirection(tedDown); // outside the allowed set: kept
    EXPECT_EQ(probe.Direction(), tedLeft);
    probe.setDirection(tedRight);
    probe.Reversed = true;
    EXPECT_EQ(probe.effectiveDirection(), tedLeft);
}

// Elapsed is in seconds while advance takes milliseconds. Pause freezes the count, Start resumes
// adding to it and Stop resets it to 0.
TEST(Chrono, StartPauseStopOnTheVirtualClock) {
    VirtualClockScope scope;
    TTEChrono chrono;
    EXPECT_TRUE(chrono.stopped());
    chrono.Start();
    scope.clock.advance(1500);
    EXPECT_DOUBLE_EQ(chrono.Elapsed(), 1.5);
    chrono.Pause();
    scope.clock.advance(1000);
    EXPECT_DOUBLE_EQ(chrono.Elapsed(), 1.5);
    chrono.Start();
    scope.clock.advance(500);
    EXPECT_DOUBLE_EQ(chrono.Elapsed(), 2.0);
    chrono.Stop();
    EXPECT_DOUBLE_EQ(chrono.Elapsed(), 0.0);
}

} // namespace
} // namespace lumi::transitions
