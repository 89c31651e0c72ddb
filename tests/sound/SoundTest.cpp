#include "SoundFixture.h"

#include "show/ProtectedMedia.h"
#include "sound/Sound.h"

#include <memory>

using lumi::sound::TSound;

namespace lumi::test {

namespace {
// Counts a sound's end reports.
struct EndCounter {
    int ends = 0;
    TSound::Handler handler() {
        return [this](TSound&) { ++ends; };
    }
};
} // namespace

class SoundTest : public SoundFixture {};

TEST_F(SoundTest, FadeUpFrom4To255StepsElevenTimesEvery272Ms) {
    TSound sound(soundFile("music.mp3", 60000), 1);
    ASSERT_TRUE(sound.Play(4, 0, 0, false));
    sound.FadeUp(3000, 255);
    runTo(0);
    EXPECT_EQ(sound.GetVolume(), 27); // the first step comes at once
    // Each step lands exactly on its interval; the last one (at 10 x 272 ms) clamps to the target.
    for (int step = 1; step < 11; ++step) {
        runTo(step * 272 - 1);
        EXPECT_EQ(sound.GetVolume(), 4 + 23 * step) << "before step " << step + 1;
        runTo(step * 272);
        EXPECT_EQ(sound.GetVolume(), std::min(255, 4 + 23 * (step + 1))) << "step " << step + 1;
    }
    EXPECT_FALSE(sound.isFading());
    EXPECT_EQ(library.calls("setVolume").size(), 12); // the start volume and eleven steps
    runTo(10000);
    EXPECT_EQ(sound.GetVolume(), 255);
}

// A long move of the clock (a transition's frames in a headless play) stops at each fade step: the
// driver sees every step land at its own moment, not whenever the fade's thread got to run.
TEST_F(SoundTest, FadeStepsLandOnTheirMomentsWhenTheDriverWaitsForThem) {
    TSound sound(soundFile("music.mp3", 60000), 1);
    ASSERT_TRUE(sound.Play(4, 0, 0, false));
    std::vector<std::pair<qint64, int>> changes; // (ms, volume) where time stopped and it had changed
    clock.setCatchUp([&] {
        sound::quiesceSoundThreads();
        if (changes.empty() || changes.back().second != sound.GetVolume())
            changes.emplace_back(nowMs(), sound.GetVolume());
    });
    sound.FadeUp(3000, 255);
    clock.advance(1000 * 1000);
    clock.setCatchUp(nullptr);
    EXPECT_EQ(changes, (std::vector<std::pair<qint64, int>>{{0, 27}, {272, 50}, {544, 73}, {816, 96}}));
    EXPECT_EQ(nowMs(), 1000);
}

TEST_F(SoundTest, SmallFadeOverLongTimeStepsOneUnitPerSecond) {
    TSound sound(soundFile("music.mp3", 60000), 1);
    ASSERT_TRUE(sound.Play(100, 0, 0, false));
    sound.FadeDown(10000, 110);
    for (int s = 0; s < 10; ++s) {
        runTo(s * 1000 + 999);
        EXPECT_EQ(sound.GetVolume(), 101 + s);
    }
    runTo(20000);
    EXPECT_EQ(sound.GetVolume(), 110);
    EXPECT_FALSE(sound.isFading());
}

TEST_F(SoundTest, FadeWithoutDurationOrDistanceSetsTheTargetAtOnce) {
    TSound sound(soundFile("music.mp3", 60000), 1);
    ASSERT_TRUE(sound.Play(128, 0, 0, false));
    sound.FadeUp(0, 200);
    runTo(0);
    EXPECT_EQ(sound.GetVolume(), 200);
    EXPECT_FALSE(sound.isFading());
    sound.FadeDown(5000, 200); // target equals the volume
    runTo(0);
    EXPECT_FALSE(sound.isFading());
    sound.SetVolume(90); // no fade holds the volume any more
    EXPECT_EQ(sound.GetVolume(), 90);
}

TEST_F(SoundTest, SetVolumeIsIgnoredWhileAFadeRunsAndWorksAfterIt) {
    TSound sound(soundFile("music.mp3", 60000), 1);
    ASSERT_TRUE(sound.Play(4, 0, 0, false));
    sound.FadeUp(3000, 255);
    runTo(500);
    const int during = sound.GetVolume();
    sound.SetVolume(10);
    EXPECT_EQ(sound.GetVolume(), during);
    runTo(3000);
    EXPECT_EQ(sound.GetVolume(), 255);
    sound.SetVolume(10);
    EXPECT_EQ(sound.GetVolume(), 10);
}

TEST_F(SoundTest, FadeDownToZeroEndsTheSoundAndReportsOnce) {
    EndCounter counter;
    TSound sound(soundFile("music.mp3", 60000), 1);
    sound.OnEnd = counter.handler();
    ASSERT_TRUE(sound.Play(255, 0, 0, false));
    sound.FadeDown(2000, 0);
    runTo(1000);
    EXPECT_TRUE(sound.isPlaying());
    EXPECT_EQ(counter.ends, 0);
    runTo(2500); // eight steps of 285 ms: zero at 1995 ms
    EXPECT_EQ(counter.ends, 1);
    EXPECT_FALSE(sound.isOpen());
    EXPECT_EQ(library.openStreams(), 0);
    runTo(10000);
    sound.Stop(false);
    EXPECT_EQ(counter.ends, 1);
}

TEST_F(SoundTest, VolumeZeroStopsTheSoundAndReports) {
    EndCounter counter;
    TSound sound(soundFile("voice.wav", 5000), 0);
    sound.OnEnd = counter.handler();
    ASSERT_TRUE(sound.Play(200, 0, 0, false));
    sound.SetVolume(0);
    EXPECT_EQ(counter.ends, 1);
    EXPECT_FALSE(sound.isPlaying());
}

struct StopPointCase {
    const char* what;
    int start, stop, length;
    int endPosition;
};

class StopPoints : public SoundFixture, public ::testing::WithParamInterface<StopPointCase> {};

TEST_P(StopPoints, EndPositionAndTheEndReport) {
    const StopPointCase& c = GetParam();
    EndCounter counter;
    TSound sound(soundFile("voice.wav", c.length), 0);
    sound.OnEnd = counter.handler();
    ASSERT_TRUE(sound.Play(255, c.start, c.stop, false));
    EXPECT_EQ(sound.EndPosition, c.endPosition) << c.what;
    const int playFor = c.endPosition - c.start;
    runTo(playFor - 1);
    EXPECT_EQ(counter.ends, 0) << c.what;
    EXPECT_TRUE(sound.isPlaying()) << c.what;
    runTo(playFor);
    EXPECT_EQ(counter.ends, 1) << c.what;
    EXPECT_FALSE(sound.isOpen()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Sounds, StopPoints,
                         ::testing::Values(StopPointCase{"stop inside the sound", 1000, 4000, 10000, 4000},
                                           StopPointCase{"stop equal to start", 2000, 2000, 10000, 10000},
                                           StopPointCase{"stop beyond the length", 0, 12000, 10000, 10000},
                                           StopPointCase{"stop at the length", 0, 10000, 10000, 10000},
                                           StopPointCase{"no stop point", 500, 0, 3000, 3000}));

TEST_F(SoundTest, LoopingSoundPlaysPastItsStopPointAndIsWatchedOnce) {
    EndCounter counter;
    TSound sound(soundFile("loop.wav", 10000), 1);
    sound.OnEnd = counter.handler();
    sound.SetLoop(true);
    ASSERT_TRUE(sound.Play(255, 0, 3000, false));
    EXPECT_EQ(sound.EndPosition, 3000);
    EXPECT_EQ(library.calls("streamOpen").value(0).section(' ', 2, 2), "306");
    runTo(3000);
    EXPECT_EQ(sound::liveSoundThreads(), 0); // the end watcher fired and ended
    EXPECT_TRUE(sound.isPlaying());
    runTo(25000); // past the stop point, past the end of the file: it loops
    EXPECT_TRUE(sound.isPlaying());
    EXPECT_EQ(sound.GetPosition(), 5000);
    EXPECT_EQ(counter.ends, 0);
}

TEST_F(SoundTest, SyncPointReturnsTheTimeToGoAndFiresThere) {
    int syncs = 0;
    TSound sound(soundFile("voice.wav", 20000), 0);
    ASSERT_TRUE(sound.Play(255, 0, 0, false));
    runTo(1200);
    EXPECT_EQ(sound.SetSyncPoint(5000, [&](TSound&) { ++syncs; }), 3800);
    runTo(4999);
    EXPECT_EQ(syncs, 0);
    runTo(5000);
    EXPECT_EQ(syncs, 1);
    EXPECT_TRUE(sound.OnSync); // kept after firing
    EXPECT_TRUE(sound.isPlaying());
    EXPECT_EQ(sound.SetSyncPoint(9000, nullptr), 0);
}

TEST_F(SoundTest, SyncPointBeforeTheStartPointCountsFromTheStartPoint) {
    TSound sound(soundFile("voice.wav", 20000), 0);
    ASSERT_TRUE(sound.Open());
    sound.StartPoint = 2000; // not played yet: the position (0) is below it
    EXPECT_EQ(sound.SetSyncPoint(5000, [](TSound&) {}), 3000);
}

TEST_F(SoundTest, QuietStopAndDestructionNeverReport) {
    EndCounter counter;
    {
        TSound sound(soundFile("a.wav", 5000), 0);
        sound.OnEnd = counter.handler();
        ASSERT_TRUE(sound.Play(255, 0, 0, false));
        runTo(1000);
    }
    TSound quiet(soundFile("b.wav", 5000), 0);
    quiet.OnEnd = counter.handler();
    ASSERT_TRUE(quiet.Play(255, 0, 0, false));
    quiet.Stop(true);
    EXPECT_FALSE(quiet.OnEnd);
    runTo(10000); // no watcher is left to report the end
    EXPECT_EQ(counter.ends, 0);
    EXPECT_EQ(library.openStreams(), 0);

    TSound loud(soundFile("c.wav", 5000), 0);
    loud.OnEnd = counter.handler();
    ASSERT_TRUE(loud.Play(255, 0, 0, false));
    loud.Stop(false);
    loud.Stop(false);
    EXPECT_EQ(counter.ends, 1);
    // After Stop it can play again: Play reopens the stream.
    EXPECT_TRUE(loud.Play(255, 0, 0, false));
}

TEST_F(SoundTest, EndHandlerMayDestroyItsSound) {
    auto token = std::make_shared<int>(0);
    auto sound = std::make_unique<TSound>(soundFile("a.wav", 1000), 0);
    sound->OnSync = [token](TSound&) {}; // dies with the sound
    int ends = 0;
    sound->OnEnd = [&](TSound& s) {
        ++ends;
        s.Stop(false); // reports nothing: OnEnd was taken off
        sound.reset();
    };
    ASSERT_TRUE(sound->Play(255, 0, 0, false));
    runTo(1000);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(sound, nullptr);
    EXPECT_EQ(token.use_count(), 1); // destroyed on the main thread, its watcher joined
    EXPECT_EQ(sound::liveSoundThreads(), 0);
}

TEST_F(SoundTest, StartedPausedWaitsForResume) {
    TSound sound(soundFile("a.wav", 10000), 0);
    ASSERT_TRUE(sound.Play(255, 2000, 0, true));
    runTo(3000);
    EXPECT_EQ(sound.GetPosition(), 2000);
    sound.Resume();
    runTo(4000);
    EXPECT_EQ(sound.GetPosition(), 3000);
    sound.Pause();
    runTo(6000);
    EXPECT_EQ(sound.GetPosition(), 3000);
    // The calling order of a start: open, paused play, volume, start time, unpause.
    const QStringList calls = library.calls();
    QStringList ops;
    for (const QString& c : calls)
        ops << c.section(' ', 0, 0);
    EXPECT_EQ(ops.mid(0, 5), (QStringList{"streamSetBufferSize", "streamOpen", "streamPlayEx", "setVolume", "streamSetTime"}));
}

TEST_F(SoundTest, MarkedFileOpensPastItsMarkerAndBadFilesDoNotOpen) {
    const QByteArray plain(200, 'p');
    TSound marked(soundFile("marked.mp3", 1000, show::markMedia(plain)), 0);
    ASSERT_TRUE(marked.Open());
    EXPECT_EQ(library.calls("streamOpen").value(0), "streamOpen marked.mp3 304 14 200 -> 1");
    EXPECT_EQ(marked.EndPosition, 1000);

    TSound tiny(soundFile("tiny.wav", 1000, QByteArray(13, 'x')), 0);
    EXPECT_FALSE(tiny.Open()); // shorter than the marker
    TSound missing(dir.filePath("missing.wav"), 0);
    EXPECT_FALSE(missing.Play(255, 0, 0, false));
    const QString undecodable = dir.filePath("noise.ogg");
    writeFile(undecodable, QByteArray(100, 'z')); // no length: the library cannot open it
    TSound bad(undecodable, 0);
    EXPECT_FALSE(bad.Play(255, 0, 0, false));
    EXPECT_FALSE(bad.isPlaying());
    EXPECT_EQ(library.calls("streamOpen").size(), 2); // neither the tiny nor the missing file reached it
}

} // namespace lumi::test
