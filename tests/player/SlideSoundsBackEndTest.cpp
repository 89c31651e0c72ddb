// The slide sounds inside a headless play, over the fake sound library in virtual time.
#include "player/SlideSoundsBackEnd.h"
#include "platform/Clock.h"
#include "platform/audio/FakeSoundLibrary.h"
#include "player/PlayerTestSupport.h"
#include "player/PlayerTrace.h"
#include "player/window/PlayWithOptions.h"
#include "sound/DemoSound.h"
#include "sound/SoundThreads.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace lumi::test {

using namespace lumi::show;

namespace {

class SlideSoundsPlay : public ::testing::Test {
protected:
    void SetUp() override { platform::setClock(&clock); }
    void TearDown() override {
        // Every sound is gone by now, and with it its threads.
        sound::settleSoundThreads();
        EXPECT_EQ(sound::liveSoundThreads(), 0);
        platform::setClock(nullptr);
    }

    // Gives a slide's sound its own file of `lengthMs`.
    void own(TSlideSound& s, const QString& name, int lengthMs) {
        s.Play_Sound = true;
        s.FileName = dir.filePath(name);
        writeFile(s.FileName, QByteArray(64, 'x'));
        library.setLength(name, lengthMs);
    }
    void play(TSlideShow& show, int start = 0, qint64 untilMs = 120000) {
        player::HeadlessOptions options;
        options.screenSize = QSize(160, 120);
        options.untilMs = untilMs;
        player::HeadlessHost host(options);
        FakeComposer composer;
        FakeTransitions transitions;
        player::SlideSoundsBackEnd sounds(show, nullptr);
        player::PlayServices services{{composer.fn(), transitions.fn()}, &sounds, &recorder};
        player::PlayShow(show, start, nullptr, host, services);
    }
    // The time each slide stayed on screen.
    std::vector<qint64> stays() const {
        const auto times = recorder.stepTimes();
        std::vector<qint64> out;
        for (size_t i = 1; i < times.size(); ++i)
            out.push_back(times[i] - times[i - 1]);
        return out;
    }

    platform::VirtualClock clock;
    audio::FakeSoundLibrary library;
    QTemporaryDir dir;
    Recorder recorder;
};

} // namespace

// The slide waits for its foreground sound to end, then Additional_Time; the sound does not loop.
TEST_F(SlideSoundsPlay, ForeSoundEndedWaitsForTheSoundThenAdditionalTime) {
    auto show = makeShow(2, 2000);
    TSlide& slide = *show->slide(0);
    slide.Duration = sdForeSoundEnded;
    slide.Additional_Time = 1000;
    own(slide.ForeSound, "voice.wav", 4000);
    slide.ForeSound.Loop = true;
    play(*show);
    EXPECT_EQ(stays(), std::vector<qint64>{5000});
    EXPECT_EQ(library.calls("streamOpen").value(0).section(' ', 2, 2), "304");
}

TEST_F(SlideSoundsPlay, SyncRuleAdvancesAtTheSyncPoint) {
    auto show = makeShow(2, 2000);
    TSlide& slide = *show->slide(0);
    slide.Duration = sdBackSoundSync;
    slide.Additional_Time = 2500;
    own(slide.BackSound, "music.mp3", 10000);
    play(*show);
    EXPECT_EQ(stays(), std::vector<qint64>{2500});
}

// A later slide fades the background out over 2 s; reaching volume 0 ends it, which ends that slide.
TEST_F(SlideSoundsPlay, FadingTheBackgroundToSilenceEndsIt) {
    auto show = makeShow(3, 3000);
    own(show->slide(0)->BackSound, "music.mp3", 60000);
    show->slide(0)->BackSound.Loop = true;
    TSlide& fading = *show->slide(1);
    fading.BackSound.FadeOption = foFadeDown;
    fading.BackSound.FadeTime = 2000;
    fading.BackSound.Volume = 0;
    fading.Duration = sdBackSoundEnded;
    fading.Additional_Time = 0;
    play(*show);
    const auto s = stays();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0], 3000);
    EXPECT_NEAR(double(s[1]), 2000, 10); // eight steps of 285 ms reach 0 at 1995 ms
    EXPECT_EQ(library.openStreams(), 0);
}

// A slide with its own foreground sound replaces the running one; a slide without keeps it and only
// turns its looping off.
TEST_F(SlideSoundsPlay, OwnSoundReplacesAndNoSoundKeepsTheRunningOne) {
    auto show = makeShow(3, 2000);
    own(show->slide(0)->ForeSound, "first.wav", 60000);
    show->slide(0)->ForeSound.Loop = true;
    own(show->slide(2)->ForeSound, "second.wav", 60000);
    play(*show);
    const QStringList calls = library.calls();
    const auto at = [&](const QString& prefix) {
        for (qsizetype i = 0; i < calls.size(); ++i)
            if (calls[i].startsWith(prefix))
                return i;
        return qsizetype(-1);
    };
    EXPECT_GE(at("setLoopMode 0 1"), 0); // slide 1 turned looping off
    EXPECT_LT(at("setLoopMode 0 1"), at("streamClose 1"));
    EXPECT_LT(at("streamClose 1"), at("streamOpen second.wav"));
}

// Starting at slide 5 when slide 2 started a 60 s background sound and slides 2 to 4 last 10 s each.
TEST_F(SlideSoundsPlay, StartingMidShowRebuildsTheSound) {
    auto show = makeShow(6, 10000);
    own(show->slide(1)->BackSound, "music.mp3", 60000);
    show->slide(1)->BackSound.StartPoint = 1500;
    play(*show, 4, 1000);
    EXPECT_EQ(library.calls("streamSetTime").value(0).section(' ', 2), "31500");
}

TEST_F(SlideSoundsPlay, JumpToASlideWhoseSoundWouldHaveFinishedStartsNone) {
    auto show = makeShow(6, 10000);
    own(show->slide(1)->BackSound, "music.mp3", 25000);
    play(*show, 4, 1000);
    EXPECT_EQ(library.calls("streamOpen").size(), 1); // opened to learn its length
    EXPECT_TRUE(library.calls("streamPlayEx").isEmpty());
}

// Without an audio device the sound rules take their rows for an absent sound.
TEST_F(SlideSoundsPlay, WithoutADeviceSoundRulesSeeNoSound) {
    library.setDeviceAvailable(false);
    auto show = makeShow(2, 2000);
    TSlide& slide = *show->slide(0);
    slide.Duration = sdForeSoundSync;
    slide.Additional_Time = 2500;
    own(slide.ForeSound, "voice.wav", 4000);
    play(*show);
    EXPECT_EQ(stays(), std::vector<qint64>{1500});
}

namespace {

// A show whose sounds overlap: a background fading out to silence while foreground sounds start,
// replace one another and report a sync point. The background's fade reaches 0 1995 ms after
// slide 1 starts (eight steps of 285 ms); the second voice replaces the first 1800 ms after it,
// within the fade's last step.
struct OverlappingSounds {
    QTemporaryDir dir;
    std::unique_ptr<TSlideShow> show = makeShow(4, 1000);

    explicit OverlappingSounds(bool withVoices) {
        own(show->slide(0)->BackSound, "music.mp3");
        show->slide(0)->BackSound.Loop = true;
        TSlide& fading = *show->slide(1);
        fading.BackSound.FadeOption = foFadeDown;
        fading.BackSound.FadeTime = 2000;
        fading.BackSound.Volume = 0;
        fading.Additional_Time = 1800;
        TSlide& synced = *show->slide(2);
        synced.Duration = sdForeSoundSync;
        synced.Additional_Time = 1000;
        if (withVoices) {
            own(fading.ForeSound, "voice1.wav");
            fading.ForeSound.FadeOption = foFadeUp;
            fading.ForeSound.FadeTime = 1500;
            fading.ForeSound.Volume = 200;
            own(synced.ForeSound, "voice2.wav");
        }
    }
    void own(TSlideSound& s, const QString& name) {
        s.Play_Sound = true;
        s.FileName = dir.filePath(name);
        writeFile(s.FileName, QByteArray(64, 'x'));
    }

    // One headless run in its own virtual time over the fake library; the whole trace.
    QByteArray trace() {
        platform::VirtualClock clock;
        platform::setClock(&clock);
        audio::FakeSoundLibrary library;
        for (const char* name : {"music.mp3", "voice1.wav", "voice2.wav"})
            library.setLength(QString::fromLatin1(name), 60000);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        {
            player::PlayerTrace trace(out);
            player::HeadlessOptions options;
            options.screenSize = QSize(160, 120);
            options.untilMs = 10000;
            player::HeadlessHost host(options);
            FakeComposer composer;
            FakeTransitions transitions;
            player::SlideSoundsBackEnd sounds(*show, nullptr);
            sounds.setObserver(&trace);
            player::PlayServices services{{composer.fn(), transitions.fn()}, &sounds, &trace};
            player::PlayShow(*show, 0, nullptr, host, services);
        }
        EXPECT_EQ(sound::liveSoundThreads(), 0);
        platform::setClock(nullptr);
        return out.data();
    }
};

// The virtual time of the first event of a trace that has every field of `wanted`; -1 when none has.
qint64 eventAt(const QByteArray& trace, const QJsonObject& wanted) {
    for (const QByteArray& line : trace.split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        bool match = !o.isEmpty();
        for (auto it = wanted.begin(); match && it != wanted.end(); ++it)
            match = o[it.key()] == it.value();
        if (match)
            return o["t"].toInteger();
    }
    return -1;
}
qint64 soundEventAt(const QByteArray& trace, const QString& op, const QString& file) {
    return eventAt(trace, {{"event", "sound"}, {"op", op}, {"file", file}});
}
qint64 stepAt(const QByteArray& trace, int index) {
    return eventAt(trace, {{"event", "step"}, {"index", index}});
}

} // namespace

// Foreground sounds starting and stopping while the background fades leave its fade alone: it ends
// at the same moment as without them.
TEST(OverlappingSounds, ForegroundSoundsDoNotMoveTheBackgroundFadeEnd) {
    const QByteArray alone = OverlappingSounds(false).trace();
    const QByteArray withVoices = OverlappingSounds(true).trace();
    const qint64 fadeStart = stepAt(alone, 1);
    ASSERT_GE(fadeStart, 0);
    EXPECT_EQ(stepAt(withVoices, 1), fadeStart);
    EXPECT_EQ(soundEventAt(alone, "end", "music.mp3"), fadeStart + 1995);
    EXPECT_EQ(soundEventAt(withVoices, "stop", "voice1.wav"), fadeStart + 1800); // within the last step
    EXPECT_EQ(soundEventAt(withVoices, "end", "music.mp3"), fadeStart + 1995);
    // The sync point is reported at its own moment: voice2 reaches 1000 ms a second after it starts.
    EXPECT_EQ(soundEventAt(withVoices, "sync", "voice2.wav"), stepAt(withVoices, 2) + 1000);
}

// Identical headless runs give identical traces. LUMI_TRACE_RUNS sets the number of runs
// (scripts/repeat-trace runs 50).
TEST(OverlappingSounds, IdenticalRunsGiveIdenticalTraces) {
    const int runs =
        qEnvironmentVariableIsSet("LUMI_TRACE_RUNS") ? qEnvironmentVariableIntValue("LUMI_TRACE_RUNS") : 8;
    OverlappingSounds show(true);
    const QByteArray first = show.trace();
    ASSERT_NE(soundEventAt(first, "sync", "voice2.wav"), -1);
    for (int run = 1; run < runs; ++run)
        ASSERT_EQ(show.trace(), first) << "run " << run;
}

TEST(SoundTrace, OneJsonLinePerSoundEvent) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    player::PlayerTrace trace(out);
    trace.sound(1250, 1, QStringLiteral("play"), QStringLiteral("music.mp3"), 1500, 4);
    EXPECT_EQ(out.data().trimmed(),
              R"({"event":"sound","file":"music.mp3","from":1500,"op":"play","role":1,"t":1250,"volume":4})");
}

} // namespace lumi::test

namespace lumi::test {

// A headless play with the real decoder, mixed in step with virtual time: the chime's decoded length
// (2 s) decides when its slide ends, and the trace carries the sound events.
TEST(HeadlessPlayWithSound, RealSoundEndsItsSlideAndIsTraced) {
    QTemporaryDir dir;
    const QString chime = dir.filePath("chime.wav");
    writeFile(chime, sound::demoChimeWav());
    auto show = makeShow(2, 1000);
    TSlide& slide = *show->slide(0);
    slide.Duration = sdForeSoundEnded;
    slide.Additional_Time = 500;
    slide.ForeSound.Play_Sound = true;
    slide.ForeSound.FileName = chime;

    player::PlayerOptions options;
    options.headless = true;
    options.size = QSize(160, 120);
    options.traceFile = dir.filePath("trace.jsonl");
    FakeComposer composer;
    FakeTransitions transitions;
    player::playWithOptions(*show, nullptr, options, {composer.fn(), transitions.fn()});

    QList<QJsonObject> steps, sounds;
    for (const QByteArray& line : readFile(options.traceFile).split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o["event"] == "step")
            steps << o;
        if (o["event"] == "sound")
            sounds << o;
    }
    ASSERT_EQ(steps.size(), 2);
    EXPECT_EQ(steps[1]["t"].toInteger() - steps[0]["t"].toInteger(), 2500);
    ASSERT_GE(sounds.size(), 2);
    EXPECT_EQ(sounds[0]["op"], "play");
    EXPECT_EQ(sounds[0]["file"], "chime.wav");
    EXPECT_EQ(sounds[0]["role"], 0);
    EXPECT_EQ(sounds[0]["volume"], 255);
    const auto end = std::find_if(sounds.begin(), sounds.end(), [](const QJsonObject& o) { return o["op"] == "end"; });
    ASSERT_NE(end, sounds.end());
    EXPECT_EQ((*end)["t"].toInteger() - sounds[0]["t"].toInteger(), 2000);
}

} // namespace lumi::test
