// The duration rules that wait for a sound, with a stand-in for the sound side in virtual time: a
// slide's foreground sound lasts its StopPoint in milliseconds.
#include "platform/Clock.h"
#include "player/PlayerTestSupport.h"

#include <gtest/gtest.h>

using namespace lumi;
using namespace lumi::show;

namespace {

class FakeSounds final : public player::SlideSounds {
public:
    bool ManageSound(TSlide& slide, bool, bool foreground, bool) override {
        if (foreground && slide.ForeSound.Play_Sound) {
            // For example, StopPoint 3000 read at virtual time 0 sets the end at 3,000,000 µs; the
            // start is kept so that a later setSyncPoint can count from it.
            m_endUs = platform::clock().nowUs() + qint64(slide.ForeSound.StopPoint) * 1000;
            m_startUs = platform::clock().nowUs();
            // Drops any sync point left from an earlier sound, so that it cannot fire against the
            // new one.
            m_syncUs.reset();
        }
        return true;
    }
    // Only role 0 is ever current, so a rule that waits for a background sound finds none, as the
    // sdBackSoundEnded case expects.
    bool hasCurrent(int role) const override { return role == 0 && m_endUs.has_value(); }
    void setSyncPoint(int role, int ms) override {
        // The sync point counts from the sound's start: start 0 and ms 2000 give 2,000,000 µs. It
        // is ignored when no sound is current.
        if (role == 0 && m_endUs) m_syncUs = m_startUs + qint64(ms) * 1000;
    }
    void StopSounds() override {
        m_endUs.reset();
        m_syncUs.reset();
    }
    std::optional<qint64> nextReportUs() const override {
        // Gives the earlier of the two times: a 1000 ms sound with a 2000 ms sync point reports
        // its end at 1,000,000 µs first.
        if (m_syncUs && m_endUs) return std::min(*m_syncUs, *m_endUs);
        return m_endUs;
    }
    void deliverDueReports() override {
        const qint64 now = platform::clock().nowUs();
        // The sync report wins and returns at once, so a due end is delivered only by a later
        // call.
        if (m_syncUs && *m_syncUs <= now) {
            m_syncUs.reset();
            events()->SyncReached();
            return;
        }
        if (m_endUs && *m_endUs <= now) {
            m_endUs.reset();
            // The end clears the sync point too, so a sync point that lies past the sound's end
            // never fires after SoundEnded.
            m_syncUs.reset();
            events()->SoundEnded(0);
        }
    }

private:
    std::optional<qint64> m_endUs;
    std::optional<qint64> m_syncUs;
    qint64 m_startUs = 0;
};

struct SoundCase {
    TSlideDurationType duration;
    int soundMs;
    int additional;
    // Expected milliseconds between the first and second recorded steps.
    qint64 stays;
};

class SoundRule : public ::testing::TestWithParam<SoundCase> {};

} // namespace

TEST_P(SoundRule, SlideWaitsForItsSound) {
    const SoundCase c = GetParam();
    auto show = test::makeShow(2, 4000);
    TSlide& slide = *show->slide(0);
    slide.Duration = c.duration;
    slide.Additional_Time = c.additional;
    slide.ForeSound.Play_Sound = true;
    slide.ForeSound.StopPoint = c.soundMs;
    FakeSounds sounds;
    platform::VirtualClock clock;
    // The fake and the player read the same virtual clock. Host and services live in the inner
    // scope, so they are destroyed before the clock is cleared.
    platform::setClock(&clock);
    test::Recorder recorder;
    {
        player::HeadlessOptions options;
        options.screenSize = QSize(160, 120);
        player::HeadlessHost host(options);
        test::FakeComposer composer;
        test::FakeTransitions transitions;
        player::PlayServices services{{composer.fn(), transitions.fn()}, &sounds, &recorder};
        player::PlayShow(*show, 0, nullptr, host, services);
    }
    platform::setClock(nullptr);
    const auto times = recorder.stepTimes();
    ASSERT_EQ(times.size(), 2u);
    EXPECT_EQ(times[1] - times[0], c.stays);
}

// The sdForeSoundSync cases expect stays to equal additional, so Additional_Time acts as the sync
// point there.
INSTANTIATE_TEST_SUITE_P(
    Rules, SoundRule,
    ::testing::Values(SoundCase{sdForeSoundEnded, 3000, 500, 3500}, // the sound's end, then Additional_Time
                      SoundCase{sdForeSoundSync, 5000, 2000, 2000}, // the sync point
                      SoundCase{sdForeSoundSync, 1000, 2000, 1001}, // a sound that ends before its sync point
                      SoundCase{sdBackSoundEnded, 3000, 700, 1},    // no background sound: the first tick
                      SoundCase{sdTimeElapsed, 9000, 1200,
                                1200})); // a timed slide does not wait for its sound
