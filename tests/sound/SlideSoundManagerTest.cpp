/*
 * Tests SlideSoundManager over SoundFixture's fake library and virtual time. SetUp installs hooks
 * that record each reported end as a role and time, each sync time and each trace line. Tests pass
 * slides to ManageSound, advance time with runTo and inspect current(role): foreground sounds
 * appear under role 0 and background sounds under role 1. The Rebuilds cases build a show with
 * makeShow and call SyncSoundsTo to check where the sounds would stand at a target slide.
 */
#include "SoundFixture.h"

#include "show/SlideShow.h"
#include "sound/SlideSoundManager.h"
#include "sound/SoundSystem.h"

#include <QDir>

namespace lumi::test {

using namespace lumi::show;
using namespace lumi::sound;

class SlideSoundManagerTest : public SoundFixture {
protected:
    // The base fixture is set up first so that its library and clock exist before the manager's
    // hooks record anything.
    void SetUp() override {
        SoundFixture::SetUp();
        SlideSoundManager::Hooks hooks;
        // Ends are stamped with virtual time, so tests can compare exact milliseconds.
        hooks.soundEnded = [this](int role) { ended.push_back({role, nowMs()}); };
        hooks.syncReached = [this] { syncs.push_back(nowMs()); };
        hooks.trace = [this](const SoundTraceEvent& e) { traced << QStringLiteral("%1 %2").arg(e.op, e.file); };
        manager.setHooks(hooks);
    }
    void TearDown() override {
        // Sounds are stopped before the base teardown, while the fixture's library is still in
        // place.
        manager.StopSounds();
        SoundFixture::TearDown();
    }

    // Gives a slide's sound its own file of `lengthMs`.
    void own(TSlideSound& s, const QString& name, int lengthMs, int volume = 255) {
        s.Play_Sound = true;
        s.FileName = soundFile(name, lengthMs);
        s.Volume = quint16(volume);
    }
    // A show of `count` slides of `ms` each, without transitions.
    std::unique_ptr<TSlideShow> makeShow(int count, int ms) {
        // The show is built on `slides`, which is declared so that it outlives the show.
        auto show = std::make_unique<TSlideShow>(&slides);
        for (int i = 0; i < count; ++i) {
            auto* slide = new TSlide(show.get());
            slide->FileName = QStringLiteral("slide%1.png").arg(i);
            slide->Additional_Time = ms;
            // With no transitions, each slide lasts exactly `ms`, so slide k starts at k * ms.
            slide->Transition.TransitionNumber = 0;
            slide->Transition.Milliseconds = 0;
            slide->InsertSlide(*show, show->count());
        }
        return show;
    }
    // Returns 0 when no stream was opened for the sound's file name.
    int streamOf(TSound* sound) const {
        // The fake numbers streams in opening order; the stream of a sound is the last one opened for its file.
        const QStringList opens = library.calls("streamOpen");
        for (qsizetype i = opens.size() - 1; i >= 0; --i)
            if (opens[i].section(' ', 1, 1) == QFileInfo(sound->FileName).fileName())
                return opens[i].section(' ', -1).toInt();
        return 0;
    }

    // The defaulted == lets whole vectors of ends be compared in one expectation.
    struct Ended {
        int role;
        qint64 ms;
        bool operator==(const Ended&) const = default;
    };
    TSlideList slides; // outlives the show, which deletes the slides in it
    SlideSoundManager manager;
    std::vector<Ended> ended;
    std::vector<qint64> syncs;
    QStringList traced;
};

// Exercises carrying a sound across slides: a slide without its own sound keeps the running one,
// and a slide with its own sound replaces it.
TEST_F(SlideSoundManagerTest, OwnSoundReplacesTheRunningOneAndNoSoundKeepsIt) {
    TSlide first;
    own(first.ForeSound, "one.mp3", 60000);
    first.ForeSound.Loop = true;
    ASSERT_TRUE(manager.ManageSound(first, false, true, true));
    TSound* one = manager.current(0);
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(one->Looping);
    // The later report of the old sound's end is expected at this 5000 ms.
    runTo(5000);

    // A slide without its own sound keeps it; a Loop that is on leaves looping on...
    TSlide keep;
    keep.ForeSound.Loop = true;
    keep.ForeSound.Volume = 200;
    EXPECT_TRUE(manager.ManageSound(keep, false, true, true));
    EXPECT_EQ(manager.current(0), one);
    EXPECT_TRUE(one->Looping);
    EXPECT_EQ(one->GetVolume(), 200); // the slide's volume applies to the carried sound
    // ...and one that is off turns it off; it never turns back on.
    TSlide unloop;
    EXPECT_TRUE(manager.ManageSound(unloop, false, true, true));
    EXPECT_FALSE(one->Looping);
    EXPECT_TRUE(manager.ManageSound(keep, false, true, true));
    EXPECT_FALSE(one->Looping);
    EXPECT_TRUE(ended.empty());

    TSlide second;
    own(second.ForeSound, "two.mp3", 60000);
    EXPECT_TRUE(manager.ManageSound(second, false, true, true));
    // The old sound's end was reported (while the step runs), and the new one took the slot.
    EXPECT_EQ(ended, (std::vector<Ended>{{0, 5000}}));
    ASSERT_NE(manager.current(0), nullptr);
    EXPECT_EQ(QFileInfo(manager.current(0)->FileName).fileName(), "two.mp3");
    EXPECT_EQ(manager.current(1), nullptr);
    EXPECT_TRUE(traced.contains("stop one.mp3"));
    EXPECT_TRUE(traced.contains("play two.mp3"));
}

TEST_F(SlideSoundManagerTest, FadesStartAt4Or255AndApplyToCarriedSounds) {
    // Fades start at 4 when going up and at 255 when going down, then move toward the slide's
    // volume.
    TSlide up;
    own(up.BackSound, "music.mp3", 60000, 200);
    up.BackSound.FadeOption = foFadeUp;
    up.BackSound.FadeTime = 3000;
    ASSERT_TRUE(manager.ManageSound(up, false, true, true));
    // The first volume set on stream 0 is the fade's starting 4, not the slide's 200.
    EXPECT_EQ(library.calls("setVolume").value(0), "setVolume 0 4");
    runTo(3000);
    EXPECT_EQ(manager.current(1)->GetVolume(), 200);

    TSlide down;
    own(down.ForeSound, "voice.wav", 60000, 100);
    down.ForeSound.FadeOption = foFadeDown;
    down.ForeSound.FadeTime = 1000;
    library.clearCalls();
    ASSERT_TRUE(manager.ManageSound(down, false, true, true));
    EXPECT_EQ(library.calls("setVolume").value(0).section(' ', 2), "255");

    // A later slide without its own background sound fades the running one out over 2 s: it ends.
    TSlide fadeOut;
    fadeOut.BackSound.FadeOption = foFadeDown;
    fadeOut.BackSound.FadeTime = 2000;
    // A target volume of 0 reached by the fade ends the carried background sound.
    fadeOut.BackSound.Volume = 0;
    fadeOut.ForeSound.Volume = 100;
    const qint64 at = nowMs();
    ASSERT_TRUE(manager.ManageSound(fadeOut, false, true, true));
    // At 1900 ms the sound is still running, and by 2000 ms it has ended, within the fade time.
    runTo(at + 1900);
    EXPECT_NE(manager.current(1), nullptr);
    runTo(at + 2000);
    EXPECT_EQ(manager.current(1), nullptr);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].role, 1);
    EXPECT_LE(ended[0].ms - at, 2000);
    // The foreground was not touched: fadeOut has no foreground sound of its own, so the running
    // one is carried.
    EXPECT_NE(manager.current(0), nullptr);
}

TEST_F(SlideSoundManagerTest, SoundWhoseEndEndsTheSlideNeverLoops) {
    TSlide slide;
    // Because the background's end ends the slide, its Loop setting is ignored, while the
    // foreground keeps looping.
    slide.Duration = sdBackSoundEnded;
    own(slide.BackSound, "music.mp3", 4000);
    slide.BackSound.Loop = true;
    own(slide.ForeSound, "voice.wav", 10000);
    slide.ForeSound.Loop = true;
    ASSERT_TRUE(manager.ManageSound(slide, false, true, true));
    EXPECT_FALSE(manager.current(1)->Looping);
    EXPECT_TRUE(manager.current(0)->Looping);
    // The end is reported at 4000 ms, which is the length of the background file.
    manager.reportEnd(1);
    runTo(4000);
    EXPECT_EQ(ended, (std::vector<Ended>{{1, 4000}}));
    EXPECT_EQ(manager.current(1), nullptr);
    runTo(30000);
    EXPECT_NE(manager.current(0), nullptr); // the looping foreground goes on
}

TEST_F(SlideSoundManagerTest, FailingForegroundSkipsTheBackground) {
    TSlide slide;
    slide.ForeSound.Play_Sound = true;
    slide.ForeSound.FileName = dir.filePath("missing.wav");
    own(slide.BackSound, "music.mp3", 4000);
    // The missing foreground makes the call fail before any stream is opened, so the background is
    // skipped too.
    EXPECT_FALSE(manager.ManageSound(slide, false, true, true));
    EXPECT_EQ(manager.current(0), nullptr);
    EXPECT_EQ(manager.current(1), nullptr);
    EXPECT_TRUE(library.calls("streamOpen").isEmpty());
    // Only the background asked for: it plays.
    EXPECT_TRUE(manager.ManageSound(slide, false, false, true));
    EXPECT_NE(manager.current(1), nullptr);
}

TEST_F(SlideSoundManagerTest, MissingFileIsExtractedFromTheArchive) {
    QDir(dir.path()).mkdir("work");
    const QString work = dir.filePath("work");
    QStringList asked;
    SlideSoundManager::Hooks hooks;
    hooks.extractFolder = work;
    hooks.extract = [&](const QString& name) {
        asked << name;
        writeFile(QDir(work).filePath(name), QByteArray(64, 'x'));
    };
    manager.setHooks(hooks);
    // The name asked of the extract hook is the lower-cased file name of the Windows path,
    // "voice.wav", and the sound then plays from the work folder.
    library.setLength("voice.wav", 5000);
    TSlide slide;
    slide.ForeSound.Play_Sound = true;
    slide.ForeSound.FileName = QStringLiteral("C:\\Shows\\Voice.WAV");
    ASSERT_TRUE(manager.ManageSound(slide, false, true, true));
    EXPECT_EQ(asked, QStringList{"voice.wav"});
    EXPECT_EQ(manager.current(0)->FileName, QDir(work).filePath("voice.wav"));
}

TEST_F(SlideSoundManagerTest, SyncPointAndDisconnectedReports) {
    TSlide slide;
    own(slide.ForeSound, "voice.wav", 10000);
    ASSERT_TRUE(manager.ManageSound(slide, false, true, true));
    // With reports connected, the sync at 3000 ms is recorded. After disconnectReports, neither
    // the sync at 6000 ms nor the end at 10000 ms reaches the hooks.
    manager.setSyncPoint(0, 3000);
    manager.reportEnd(0);
    runTo(3000);
    EXPECT_EQ(syncs, std::vector<qint64>{3000});
    manager.setSyncPoint(0, 6000);
    manager.disconnectReports();
    runTo(20000);
    EXPECT_EQ(syncs.size(), 1u);
    EXPECT_TRUE(ended.empty());
}

TEST_F(SlideSoundManagerTest, PauseHoldsBothSounds) {
    TSlide slide;
    own(slide.ForeSound, "voice.wav", 60000);
    own(slide.BackSound, "music.mp3", 60000);
    ASSERT_TRUE(manager.ManageSound(slide, false, true, true));
    runTo(1000);
    // Four seconds pass while paused and both positions stay at 1000 ms; one second after the
    // resume, the background is at 2000 ms.
    manager.pauseAll();
    runTo(5000);
    EXPECT_EQ(manager.current(0)->GetPosition(), 1000);
    EXPECT_EQ(manager.current(1)->GetPosition(), 1000);
    manager.resumeAll();
    runTo(6000);
    EXPECT_EQ(manager.current(1)->GetPosition(), 2000);
}

// Starting at slide 5 when slide 2 started a 60 s background sound and slides 2 to 4 last 10 s each.
TEST_F(SlideSoundManagerTest, RebuildsASoundStartedEarlier) {
    auto show = makeShow(6, 10000);
    own(show->slide(1)->BackSound, "music.mp3", 60000, 180);
    show->slide(1)->BackSound.StartPoint = 1500;
    for (int i = 2; i <= 4; ++i)
        show->slide(i)->BackSound.Volume = 180;
    manager.SyncSoundsTo(*show, 4);
    ASSERT_NE(manager.current(1), nullptr);
    EXPECT_EQ(manager.current(0), nullptr);
    // Slides 1 to 3 play 10 s each before slide 4, so 1500 + 30000 = 31500. The rebuilt sound also
    // uses this position as its start point.
    EXPECT_EQ(manager.current(1)->GetPosition(), 31500);
    EXPECT_EQ(manager.current(1)->GetVolume(), 180);
    EXPECT_EQ(manager.current(1)->StartPoint, 31500);
}

struct RebuildCase {
    const char* what;
    int target;
    std::function<void(TSlideShow&, SlideSoundManagerTest&)> arrange;
    // The expected positions are in ms, and -1 stands for no sound in that role.
    int forePosition; // -1: no foreground sound
    int backPosition; // -1: no background sound
};

class Rebuilds : public SlideSoundManagerTest, public ::testing::WithParamInterface<RebuildCase> {
    friend struct RebuildCase;

public:
    // Public access to own, so that the capturing-free lambdas in the case table can give slides
    // their sounds.
    void ownSound(TSlideSound& s, const QString& name, int lengthMs) { own(s, name, lengthMs); }
};

TEST_P(Rebuilds, SoundsAsIfPlayedUpToTheTarget) {
    const RebuildCase& c = GetParam();
    auto show = makeShow(6, 10000);
    c.arrange(*show, *this);
    manager.SyncSoundsTo(*show, c.target);
    // A missing sound is mapped to -1 so that it compares with the table's values.
    EXPECT_EQ(manager.current(0) ? manager.current(0)->GetPosition() : -1, c.forePosition) << c.what;
    EXPECT_EQ(manager.current(1) ? manager.current(1)->GetPosition() : -1, c.backPosition) << c.what;
}

// Each test is named after its index, for example case3.
INSTANTIATE_TEST_SUITE_P(
    Sounds, Rebuilds,
    ::testing::Values(
        RebuildCase{"no slide starts a sound", 4, [](TSlideShow&, SlideSoundManagerTest&) {}, -1, -1},
        RebuildCase{"the sound would have finished", 4,
                    [](TSlideShow& s, SlideSoundManagerTest& t) {
                        // The 25 s sound starts with slide 1, and 30 s pass before slide 4, so it
                        // has finished.
                        static_cast<Rebuilds&>(t).ownSound(s.slide(1)->ForeSound, "short.wav", 25000);
                    },
                    -1, -1},
        RebuildCase{"the target's own sound is left to the step", 3,
                    [](TSlideShow& s, SlideSoundManagerTest& t) {
                        // The target slide's own sound is not rebuilt here; that is left to the
                        // later step.
                        static_cast<Rebuilds&>(t).ownSound(s.slide(3)->ForeSound, "later.wav", 60000);
                    },
                    -1, -1},
        RebuildCase{"a slide waiting for the foreground's end delays the background", 3,
                    [](TSlideShow& s, SlideSoundManagerTest& t) {
                        auto& r = static_cast<Rebuilds&>(t);
                        // Slide 1 lasts 7000 ms of foreground plus 500 ms, and slide 2 lasts 10000
                        // ms, so at slide 3 the background stands at 17500 ms while the 7 s
                        // foreground is over.
                        r.ownSound(s.slide(1)->ForeSound, "voice.wav", 7000);
                        r.ownSound(s.slide(1)->BackSound, "music.mp3", 120000);
                        s.slide(1)->Duration = sdForeSoundEnded;
                        s.slide(1)->Additional_Time = 500;
                    },
                    -1, 7500 + 10000},
        RebuildCase{"a transition's time comes off the start", 2,
                    [](TSlideShow& s, SlideSoundManagerTest& t) {
                        static_cast<Rebuilds&>(t).ownSound(s.slide(0)->BackSound, "music.mp3", 120000);
                        // 20 s of slides 0 and 1, minus the 2000 ms transition, from a start point
                        // of 1000 gives 19000.
                        s.slide(0)->Transition.Milliseconds = 2000;
                        s.slide(0)->BackSound.StartPoint = 1000;
                    },
                    -1, 1000 - 2000 + 20000},
        RebuildCase{"a fade to silence ends the sound early", 3,
                    [](TSlideShow& s, SlideSoundManagerTest& t) {
                        static_cast<Rebuilds&>(t).ownSound(s.slide(1)->BackSound, "music.mp3", 120000);
                        // The fade to volume 0 during slide 2 ends the background before slide 3.
                        s.slide(2)->BackSound.FadeOption = foFadeDown;
                        s.slide(2)->BackSound.FadeTime = 3000;
                        s.slide(2)->BackSound.Volume = 0;
                    },
                    -1, -1},
        RebuildCase{"a stop point before the target ends the sound", 3,
                    [](TSlideShow& s, SlideSoundManagerTest& t) {
                        static_cast<Rebuilds&>(t).ownSound(s.slide(1)->BackSound, "music.mp3", 120000);
                        // The sound starts with slide 1, and slide 3 begins 20 s later, after the
                        // 15000 ms stop point.
                        s.slide(1)->BackSound.StopPoint = 15000;
                    },
                    -1, -1}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

} // namespace lumi::test
