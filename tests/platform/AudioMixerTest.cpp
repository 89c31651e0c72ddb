#include "AudioFixtures.h"

#include "platform/audio/MixerSoundLibrary.h"
#include "platform/audio/VideoSoundTrack.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace lumi::test {

using audio::MixerSoundLibrary;

namespace {
constexpr int Rate = audio::OutputRate;
constexpr int HalfScale = 16384; // the tone's amplitude at volume 255
} // namespace

class AudioMixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(library.init(Rate, audio::SoftwareChannels, 1));
    }

    QString tone(const QString& name, const QStringList& codec, double seconds = 1.0) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(makeTone(path, codec, seconds)) << name.toStdString();
        return path;
    }

    // Pulls `ms` of the mix.
    std::vector<qint16> pull(int ms) {
        std::vector<qint16> out(size_t(ms) * Rate / 1000 * 2);
        library.render(out.data(), int(out.size() / 2));
        return out;
    }

    int start(const QString& path, int volume = 255, int mode = audio::ModeNormal) {
        const int stream = library.streamOpen(path, mode, 0, 0);
        EXPECT_NE(stream, 0) << path.toStdString();
        const int channel = library.streamPlayEx(audio::AnyFreeChannel, stream, 0, true);
        EXPECT_GE(channel, 0);
        library.setVolume(channel, volume);
        library.setPaused(channel, false);
        return stream;
    }

    QTemporaryDir dir;
    MixerSoundLibrary library{MixerSoundLibrary::Output::Pull};
};

struct FormatCase {
    const char* name;
    QStringList codec;
    int lengthTolerance; // ms: compressed formats pad their frames
};

class AudioFormats : public AudioMixerTest, public ::testing::WithParamInterface<FormatCase> {};

// Every format the show may hold decodes to the tone at its level, with the right length and position.
TEST_P(AudioFormats, DecodesToTheToneAtItsLevel) {
    const FormatCase& c = GetParam();
    const int stream = start(tone(c.name, c.codec));
    EXPECT_NEAR(library.streamGetLengthMs(stream), 1000, c.lengthTolerance);
    const auto mix = pull(500);
    EXPECT_NEAR(peakOf(mix, Rate / 10, Rate / 2), HalfScale, HalfScale / 20) << c.name;
    EXPECT_NEAR(rmsOf(mix, Rate / 10, Rate / 2), HalfScale / std::sqrt(2.0), HalfScale / 20) << c.name;
    EXPECT_NEAR(library.streamGetTime(stream), 500, 1);
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioFormats,
                         ::testing::Values(FormatCase{"pcm.wav", {"-c:a", "pcm_s16le"}, 1},
                                           FormatCase{"adpcm.wav", {"-c:a", "adpcm_ms"}, 30},
                                           FormatCase{"ima.wav", {"-c:a", "adpcm_ima_wav"}, 30},
                                           FormatCase{"tone.mp3", {"-c:a", "libmp3lame", "-b:a", "128k"}, 60},
                                           FormatCase{"tone.ogg", {"-c:a", "libvorbis"}, 60}),
                         [](const auto& info) {
                             QString n = QString::fromLatin1(info.param.name);
                             return n.replace('.', '_').toStdString();
                         });

// Volume 128 halves the amplitude; a mix of two channels adds them; pause silences one.
TEST_F(AudioMixerTest, VolumeScalesAndChannelsAdd) {
    const QString path = tone("a.wav", {"-c:a", "pcm_s16le"});
    const int first = start(path, 128);
    auto mix = pull(300);
    EXPECT_NEAR(double(peakOf(mix, Rate / 10, Rate * 3 / 10)) / HalfScale, 128.0 / 255.0, 0.01);

    const int second = start(path, 255);
    library.streamSetTime(first, 300); // both at the same point: in phase
    library.streamSetTime(second, 300);
    mix = pull(200);
    EXPECT_NEAR(peakOf(mix, 0, Rate / 5), HalfScale * (1 + 128.0 / 255.0), 300);

    library.setPaused(0, true);
    mix = pull(100);
    EXPECT_NEAR(peakOf(mix, 0, Rate / 10), HalfScale, 300);
    EXPECT_EQ(library.streamGetTime(first), 500); // a paused channel keeps its position
}

// A stream plays from where it is set and ends at its length: the channel frees itself, the position
// reports the length, and the mix is silent after it.
TEST_F(AudioMixerTest, StartTimeAndEndOfStream) {
    const int stream = start(tone("a.mp3", {"-c:a", "libmp3lame"}));
    ASSERT_TRUE(library.streamSetTime(stream, 600));
    const auto mix = pull(600);
    const int length = library.streamGetLengthMs(stream);
    EXPECT_GT(peakOf(mix, 0, Rate * 3 / 10), HalfScale * 9 / 10);
    EXPECT_EQ(peakOf(mix, Rate / 2, Rate * 6 / 10), 0);
    EXPECT_EQ(library.streamGetTime(stream), length);
    EXPECT_EQ(library.getVolume(0), -1); // the channel is free
    // Stopped and played again, it starts from the beginning.
    library.streamStop(stream);
    EXPECT_GE(library.streamPlayEx(audio::AnyFreeChannel, stream, 0, false), 0);
    pull(100);
    EXPECT_NEAR(library.streamGetTime(stream), 100, 1);
}

TEST_F(AudioMixerTest, LoopingStreamWrapsAndLoopModeCanEndIt) {
    const int stream = start(tone("a.wav", {"-c:a", "pcm_s16le"}, 0.5), 255, audio::ModeLooping);
    auto mix = pull(1200);
    EXPECT_GT(peakOf(mix, Rate * 11 / 10, Rate * 12 / 10), HalfScale * 9 / 10);
    EXPECT_NEAR(library.streamGetTime(stream), 200, 1);
    library.setLoopMode(0, audio::LoopOff);
    mix = pull(500);
    EXPECT_EQ(library.streamGetTime(stream), 500);
    EXPECT_EQ(peakOf(mix, Rate * 35 / 100, Rate / 2), 0);
}

// A marked file is opened behind its marker; the library sees the plain file there.
TEST_F(AudioMixerTest, ByteRangeOfAMarkedFile) {
    const QString plain = tone("plain.wav", {"-c:a", "pcm_s16le"});
    const QString marked = dir.filePath("marked.wav");
    writeFile(marked, QByteArray("QMBZ Encrypted") + readFile(plain));
    const int stream = library.streamOpen(marked, audio::ModeNormal, 14, QFileInfo(marked).size() - 14);
    ASSERT_NE(stream, 0);
    EXPECT_EQ(library.streamGetLengthMs(stream), 1000);
    EXPECT_EQ(library.streamOpen(marked, audio::ModeNormal, 0, 0), 0); // the marker is no sound format
}

// Broken files fail to open or end early; none stalls or crashes the mix.
TEST_F(AudioMixerTest, BrokenFilesFailOrEndEarly) {
    const QByteArray wav = readFile(tone("a.wav", {"-c:a", "pcm_s16le"}, 2.0));
    const QString empty = dir.filePath("empty.wav");
    const QString header = dir.filePath("header.wav");
    const QString truncated = dir.filePath("truncated.wav");
    const QString garbage = dir.filePath("garbage.mp3");
    writeFile(empty, {});
    writeFile(header, wav.left(30));
    writeFile(truncated, wav.left(44 + 44100)); // the header promises 2 s; half a second is there
    QByteArray noise(20000, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919) ^ (i >> 3));
    writeFile(garbage, noise);

    EXPECT_EQ(library.streamOpen(empty, audio::ModeNormal, 0, 0), 0);
    EXPECT_EQ(library.streamOpen(header, audio::ModeNormal, 0, 0), 0);
    EXPECT_EQ(library.streamOpen(dir.filePath("missing.wav"), audio::ModeNormal, 0, 0), 0);
    EXPECT_EQ(library.streamOpen(truncated, audio::ModeNormal, 1000, 0), 0); // a range inside the data

    const int cut = start(truncated);
    const int noisy = library.streamOpen(garbage, audio::ModeLooping, 0, 0);
    if (noisy != 0)
        library.streamPlayEx(audio::AnyFreeChannel, noisy, 0, false);
    const auto mix = pull(1500);
    // Half a second plays; then the stream is over and reports its length (the demuxer takes the
    // file's real size over the header's promise).
    EXPECT_GT(peakOf(mix, Rate * 4 / 10, Rate * 49 / 100), HalfScale * 9 / 10);
    EXPECT_EQ(peakOf(mix, Rate * 51 / 100, Rate * 6 / 10), 0);
    EXPECT_NEAR(library.streamGetLengthMs(cut), 500, 1);
    EXPECT_EQ(library.streamGetTime(cut), library.streamGetLengthMs(cut));
}

// A header that claims a rate no sound has is refused: at 1 Hz each of its samples would become
// 44,100 frames (a small file, gigabytes of sound); far above the output the resampler's filter grows
// as large. The lowest and highest rates in use still open.
TEST_F(AudioMixerTest, ASoundAtARateNoSoundHasIsRefused) {
    const QByteArray wav = readFile(tone("a.wav", {"-c:a", "pcm_s16le"}, 0.1));
    ASSERT_EQ(wav.mid(12, 4), QByteArray("fmt "));
    const auto withRate = [&](quint32 rate) {
        QByteArray bytes = wav;
        for (int i = 0; i < 4; ++i) {
            bytes[24 + i] = char((rate >> (8 * i)) & 0xFF);       // samples per second
            bytes[28 + i] = char(((rate * 2) >> (8 * i)) & 0xFF); // bytes per second, 16-bit mono
        }
        const QString path = dir.filePath(QStringLiteral("rate%1.wav").arg(rate));
        writeFile(path, bytes);
        return path;
    };
    for (const quint32 rate : {1u, 999u, 100000000u})
        EXPECT_EQ(library.streamOpen(withRate(rate), audio::ModeNormal, 0, 0), 0) << rate;
    for (const quint32 rate : {8000u, 192000u})
        EXPECT_NE(library.streamOpen(withRate(rate), audio::ModeNormal, 0, 0), 0) << rate;
}

// An MP3 may change its channel count between frames: the stereo half, then the mono half, both heard.
TEST_F(AudioMixerTest, AStreamThatTurnsFromStereoToMonoPlaysOn) {
    const QString stereo = dir.filePath("stereo.mp3"), mono = dir.filePath("mono.mp3");
    ASSERT_TRUE(makeTone(stereo, {"-c:a", "libmp3lame"}, 0.5, Rate, 2));
    ASSERT_TRUE(makeTone(mono, {"-c:a", "libmp3lame"}, 0.5, Rate, 1));
    const QString joined = dir.filePath("joined.mp3");
    writeFile(joined, readFile(stereo) + readFile(mono));
    start(joined);
    const auto mix = pull(1200);
    // The stereo half was made from the mono tone 3 dB down on each side.
    EXPECT_GT(peakOf(mix, Rate / 10, Rate * 4 / 10), HalfScale / 2);
    EXPECT_NEAR(peakOf(mix, Rate * 6 / 10, Rate * 9 / 10), HalfScale, 1500);
}

TEST_F(AudioMixerTest, NothingOpensBeforeInitOrAfterClose) {
    const QString path = tone("a.wav", {"-c:a", "pcm_s16le"});
    library.close();
    EXPECT_EQ(library.streamOpen(path, audio::ModeNormal, 0, 0), 0);
    std::vector<qint16> out(200, 1);
    library.render(out.data(), 100);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0);
}

// Through SDL (the dummy driver in tests): the device pulls the mix, so a playing stream moves on by
// itself. Order and effect only; how fast is the device's business.
TEST(AudioDevice, DevicePullsThePlayingStream) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.wav");
    ASSERT_TRUE(makeTone(path, {"-c:a", "pcm_s16le"}, 2.0));
    MixerSoundLibrary library;
    ASSERT_TRUE(library.available());
    library.setBufferSize(audio::MixBufferMs);
    ASSERT_TRUE(library.init(Rate, audio::SoftwareChannels, 1));
    EXPECT_GT(library.devicePeriodFrames(), 0);
    const int stream = library.streamOpen(path, audio::ModeNormal, 0, 0);
    ASSERT_NE(stream, 0);
    const int length = library.streamGetLengthMs(stream);
    ASSERT_GE(library.streamPlayEx(audio::AnyFreeChannel, stream, 0, false), 0);
    const auto movedPast = [&](int ms) {
        int position = library.streamGetTime(stream);
        while (position <= ms) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            position = library.streamGetTime(stream);
        }
        return position;
    };
    const int first = movedPast(0);
    const int later = movedPast(first);
    EXPECT_GT(later, first);
    EXPECT_LE(later, length);
    library.close();
}

} // namespace lumi::test

namespace lumi::test {

// A video's sound track plays on its own channel, beside two slide sounds that fill the others.
TEST_F(AudioMixerTest, VideoSoundTrackMixesBesideTheSlideSounds) {
    const QString video = dir.filePath("clip.mp4");
    ASSERT_EQ(QProcess::execute("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                           "testsrc=size=64x48:rate=10:duration=1", "-f", "lavfi", "-i",
                                           "aevalsrc=0.25*sin(2*PI*440*t):s=44100:d=1", "-shortest", "-c:v",
                                           "mpeg4", "-c:a", "aac", video}),
              0);
    const QString silentVideo = dir.filePath("mute.mp4");
    ASSERT_EQ(QProcess::execute("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                           "testsrc=size=64x48:rate=10:duration=1", "-c:v", "mpeg4", silentVideo}),
              0);
    audio::setSoundLibrary(&library);
    const QString wav = tone("a.wav", {"-c:a", "pcm_s16le"});
    start(wav, 0);
    start(wav, 0);
    EXPECT_EQ(library.streamPlayEx(audio::AnyFreeChannel, library.streamOpen(wav, audio::ModeNormal, 0, 0), 0, true), -1);

    auto track = audio::VideoSoundTrack::open(video);
    ASSERT_TRUE(track);
    EXPECT_NEAR(track->lengthMs(), 1000, 60);
    ASSERT_TRUE(track->play());
    const auto mix = pull(500);
    EXPECT_NEAR(peakOf(mix, Rate / 5, Rate / 2), 8192, 600);
    EXPECT_NEAR(track->positionMs(), 500, 1);
    EXPECT_FALSE(audio::VideoSoundTrack::open(silentVideo));
    track.reset();
    audio::setSoundLibrary(nullptr);
}

} // namespace lumi::test
