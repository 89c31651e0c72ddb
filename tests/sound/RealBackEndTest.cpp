// TSound over the real mixer, pulled in step with virtual time: what a listener would hear.
#include "../platform/AudioFixtures.h"

#include "platform/Clock.h"
#include "platform/audio/MixerSoundLibrary.h"
#include "sound/Sound.h"
#include "sound/SoundSystem.h"
#include "sound/SoundThreads.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace lumi::test {

using sound::TSound;

namespace {
constexpr int Rate = audio::OutputRate;
constexpr int SliceMs = 10;
constexpr int FramesPerMs = Rate / 1000;
} // namespace

class RealBackEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setClock(&clock);
        audio::setSoundLibrary(&library);
        ASSERT_TRUE(library.init(Rate, audio::SoftwareChannels, 1));
        path = dir.filePath("tone.wav");
        ASSERT_TRUE(makeTone(path, {"-c:a", "pcm_s16le"}, 2.0));
    }
    void TearDown() override {
        // Every sound is gone by now, and with it its threads.
        sound::settleSoundThreads();
        EXPECT_EQ(sound::liveSoundThreads(), 0);
        audio::setSoundLibrary(nullptr);
        platform::setClock(nullptr);
    }

    // Plays `ms` of virtual time: the sound's threads act at their moments, the mixer follows.
    void listen(int ms) {
        for (int t = 0; t < ms; t += SliceMs) {
            sound::runSoundThreadsUntil(clock.nowUs() + SliceMs * 1000);
            const size_t at = heard.size();
            heard.resize(at + size_t(SliceMs * FramesPerMs) * 2);
            library.render(heard.data() + at, SliceMs * FramesPerMs);
        }
    }
    double rmsBetween(int fromMs, int toMs) const { return rmsOf(heard, fromMs * FramesPerMs, toMs * FramesPerMs); }

    platform::VirtualClock clock;
    audio::MixerSoundLibrary library{audio::MixerSoundLibrary::Output::Pull};
    QTemporaryDir dir;
    QString path;
    std::vector<qint16> heard;
};

TEST_F(RealBackEndTest, VolumeHalvesTheAmplitude) {
    TSound sound(path, 0);
    ASSERT_TRUE(sound.Play(255, 0, 0, false));
    listen(200);
    sound.SetVolume(128);
    listen(200);
    const double full = peakOf(heard, 50 * FramesPerMs, 200 * FramesPerMs);
    EXPECT_NEAR(full, 16384, 100);
    EXPECT_NEAR(peakOf(heard, 250 * FramesPerMs, 400 * FramesPerMs) / full, 128.0 / 255.0, 0.005);
}

TEST_F(RealBackEndTest, FadeRampsTheOutput) {
    TSound sound(path, 1);
    ASSERT_TRUE(sound.Play(4, 0, 0, false));
    sound.FadeUp(1000, 255); // three steps of 84, 333 ms apart
    listen(1000);
    const double full = 16384 / std::sqrt(2.0);
    EXPECT_NEAR(rmsBetween(20, 320) / full, 88.0 / 255, 0.01);
    EXPECT_NEAR(rmsBetween(350, 650) / full, 172.0 / 255, 0.01);
    EXPECT_NEAR(rmsBetween(680, 1000) / full, 1.0, 0.01);
}

TEST_F(RealBackEndTest, StopPointCutsTheSound) {
    int ends = 0;
    TSound sound(path, 0);
    sound.OnEnd = [&](TSound&) { ++ends; };
    ASSERT_TRUE(sound.Play(255, 200, 700, false));
    listen(800);
    EXPECT_EQ(ends, 1);
    EXPECT_GT(rmsBetween(0, 490), 10000);
    EXPECT_EQ(rmsBetween(510, 800), 0.0); // cut at 700 ms of the file, 500 ms after the start
}

} // namespace lumi::test

namespace lumi::test {

// The whole chain in real time: library started through the device (SDL's dummy driver in tests),
// a sound fading and ending, its end reported through the main thread's event loop.
TEST(RealTimeSound, PlaysFadesAndReportsItsEndOnTheMainThread) {
    QTemporaryDir dir;
    const QString path = dir.filePath("short.wav");
    ASSERT_TRUE(makeTone(path, {"-c:a", "pcm_s16le"}, 0.6));
    ASSERT_TRUE(sound::LoadSoundLibrary());
    sound::StartSoundLibrary(audio::MixBufferMs);
    ASSERT_TRUE(sound::SoundStarted());

    // Order and effect only: the fade reaches its volume before the sound ends, and the end is reported
    // once, on the main thread. How long that takes is the device's business (durations are covered in
    // virtual time); the test runner's timeout bounds the wait.
    auto sound = std::make_unique<TSound>(path, 0);
    int ends = 0;
    bool fadedBeforeEnd = false;
    sound->OnEnd = [&](TSound&) {
        ++ends;
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        sound.reset();
    };
    ASSERT_TRUE(sound->Play(4, 0, 0, false));
    sound->FadeUp(300, 255);
    while (ends == 0) {
        QCoreApplication::processEvents();
        if (sound && !sound->isFading() && sound->GetVolume() == 255)
            fadedBeforeEnd = true;
        QThread::msleep(2);
    }
    EXPECT_TRUE(fadedBeforeEnd);
    EXPECT_EQ(sound, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(sound::liveSoundThreads(), 0);
    sound::StopSoundLibrary();
}

} // namespace lumi::test

namespace lumi::test {

// Following the virtual clock (a headless play): the mix is made as time moves, a sound's real length
// decides when its end is reported, and the mix reaches the sink.
TEST(FollowingTheClock, SoundEndsAtItsDecodedLengthInVirtualTime) {
    platform::VirtualClock clock;
    platform::setClock(&clock);
    audio::MixerSoundLibrary library(audio::MixerSoundLibrary::Output::FollowClock);
    audio::setSoundLibrary(&library);
    std::vector<qint16> heard;
    library.setSink([&](const qint16* frames, int count) { heard.insert(heard.end(), frames, frames + count * 2); });
    QTemporaryDir dir;
    const QString path = dir.filePath("voice.mp3");
    ASSERT_TRUE(makeTone(path, {"-c:a", "libmp3lame"}, 1.5));
    ASSERT_TRUE(library.init(Rate, audio::SoftwareChannels, 1));
    {
        qint64 endedAt = -1;
        TSound sound(path, 0);
        sound.OnEnd = [&](TSound&) { endedAt = clock.nowMs(); };
        ASSERT_TRUE(sound.Play(128, 0, 0, false));
        const int length = sound.EndPosition;
        EXPECT_NEAR(length, 1500, 60);
        sound::runSoundThreadsUntil(1000 * 1000);
        EXPECT_EQ(sound.GetPosition(), 1000);
        sound::runSoundThreadsUntil(3000 * 1000);
        // The end is reported when the decoded audio runs out (1.5 s), even where the file's announced
        // length (estimated for MP3) is a little longer.
        EXPECT_GE(endedAt, 1500);
        EXPECT_LE(endedAt, length);
        library.renderUpToClock();
        ASSERT_EQ(heard.size(), size_t(3 * Rate * 2));
        EXPECT_NEAR(peakOf(heard, Rate / 2, Rate), 16384 * 128 / 255, 600); // MP3 is lossy
        EXPECT_EQ(peakOf(heard, Rate * 17 / 10, 3 * Rate), 0);
    }
    EXPECT_EQ(sound::liveSoundThreads(), 0);
    audio::setSoundLibrary(nullptr);
    platform::setClock(nullptr);
}

} // namespace lumi::test
