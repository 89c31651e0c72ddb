// `lumi export` end to end: a three-slide show written as a video, read back with ffprobe and ffmpeg,
// and compared with the headless play of the same show.
#include "platform/ZipFixture.h"
#include "show/ShowWriter.h"
#include "show/SlideShow.h"
#include "support/OriginalProgram.h"
#include "support/PictureSlide.h"
#include "support/TestSupport.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

using namespace lumi::show;
using namespace lumi::test;

namespace {

// The export is expected to come out at this rate (r_frame_rate 30/1), and the trace is run at it
// too. kFrameS is one frame, about 33.3 ms, and serves as the tolerance for the duration checks.
constexpr int kFps = 30;
constexpr double kFrameS = 1.0 / kFps;
// This is the length of slide 0's fore sound. The rms checks use it to place the window where the
// tone should sound and the silence that must follow.
constexpr int kToneMs = 700;
// Each slide's picture is a flat fill of one of these colours, in slide order. Colours sampled
// with centreAt are compared against them.
const QRgb kColours[] = {qRgb(220, 30, 30), qRgb(30, 200, 40), qRgb(30, 40, 220)};

// A mono 16-bit WAV of a 440 Hz tone at half scale.
QByteArray toneWav(int ms) {
    // Every sample is whole, so for 700 ms there are 44100 * 700 / 1000 = 30870 samples and the
    // data chunk holds 61740 bytes.
    constexpr int rate = 44100;
    const int samples = rate * ms / 1000;
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // WAV fields are little-endian while QDataStream defaults to big-endian, so this must be set
    // before the first value is written.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size counts everything after this field: 4 bytes of "WAVE", 24 of fmt chunk, 8 of
    // data chunk header, then the samples. Hence 36 + samples * 2.
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    // The fmt chunk has a 16-byte body: PCM format 1, one channel and 44100 Hz. The byte rate is
    // rate * 2 and the block align is 2, because each frame is a single 16-bit sample.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    for (int i = 0; i < samples; ++i)
        out << qint16(std::lround(16000 * std::sin(2 * M_PI * 440 * i / rate)));
    return data;
}

// status holds the exit code, or -1 when the child did not exit normally, so a crash never reads
// as success. out keeps raw standard output, which is binary for ffmpeg.
struct Outcome {
    int status = -1;
    QByteArray out;
    QString err;
};

// The child runs with no time limit on Qt's offscreen platform, so no display is needed. TMPDIR
// points at the given folder, so scratch files the program makes land where filesInDir sees them.
Outcome runProgram(const QString& program, const QStringList& args, const QString& tmp) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TMPDIR", tmp);
    p.setProcessEnvironment(env);
    p.start(program, args);
    // If the wait fails, the test is marked failed but an Outcome is still returned, so callers go
    // on to report status and stderr.
    EXPECT_TRUE(p.waitForFinished(-1)) << program.toStdString();
    // An abnormal exit maps to -1 instead of QProcess's exit code, so checks for status 0 only
    // pass on a real clean exit.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// This fixture writes a three-slide show, its pictures and a tone into a fresh temporary folder,
// then runs the program named by LUMI_BINARY on it.
class ExportCommand : public ::testing::Test {
protected:
    void SetUp() override {
        m_lumi = qEnvironmentVariable("LUMI_BINARY");
        // Without the variable, each test using this fixture is reported as skipped rather than
        // failed.
        if (m_lumi.isEmpty())
            GTEST_SKIP() << "LUMI_BINARY names the program under test (set by ctest)";
        ASSERT_TRUE(m_dir.isValid());
        // Slide 0 cuts in with the tone, slide 1 blends in, slide 2 comes in through a circle.
        const quint8 transitions[] = {55, 0, 22};
        TSlideShow show;
        // Each picture is placed over the whole 1024 x 768 design area. The centre pixel that
        // centreAt samples is therefore the slide's colour at any output size.
        show.DesignSize = {1024, 768};
        for (int i = 0; i < 3; ++i) {
            // A 64 x 48 picture suffices because it is a single flat colour.
            QImage picture(64, 48, QImage::Format_RGB32);
            picture.fill(kColours[i]);
            const QString path = m_dir.filePath(QStringLiteral("p%1.png").arg(i));
            ASSERT_TRUE(picture.save(path));
            TSlide* slide = pictureSlide(show, path, QRect(0, 0, 1024, 768));
            // The slide times are not computed here. VideoFollowsTheHeadlessTimeline reads them
            // back from the play's trace.
            slide->Duration = sdTimeElapsed;
            slide->Additional_Time = 1000;
            slide->Transition.TransitionNumber = transitions[i];
            slide->Transition.Milliseconds = 600;
            // Inserting at count() appends, so slide i keeps picture p<i> and kColours[i].
            slide->InsertSlide(show, show.count());
        }
        lumi::test::writeFile(m_dir.filePath("tone.wav"), toneWav(kToneMs));
        // Only slide 0 has a sound, so the output must be silent before its step and after the
        // tone ends.
        TSlideSound& tone = show.slide(0)->ForeSound;
        tone.Play_Sound = true;
        tone.FileName = m_dir.filePath("tone.wav");
        WriteOptions options;
        // The media already sit in m_dir beside three.bld. originalPlatformProgram packs the same
        // files under their bare names.
        options.mediaInShowFolder = true;
        QString error;
        ASSERT_TRUE(writeShowFile(show, showPath(), options, &error)) << error.toStdString();
    }

    QString showPath() const { return m_dir.filePath("three.bld"); }
    QString outPath(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // The show and its media packed as the original platform packs a self-running show.
    QString originalPlatformProgram() {
        std::vector<ZipEntry> entries;
        // These are the show and the four media files SetUp wrote, stored at the archive root.
        for (const QString name : {"three.bld", "p0.png", "p1.png", "p2.png", "tone.wav"})
            entries.push_back({name, readFile(m_dir.filePath(name))});
        const QString program = m_dir.filePath("Three.exe");
        // The zip is built through a scratch file that is deleted at once, leaving only Three.exe
        // beside the show.
        writeFile(program, originalProgram(zipBytes(m_dir.filePath("packing.zip"), entries)));
        QFile::remove(m_dir.filePath("packing.zip"));
        return program;
    }

    // Every export renders at 160 x 120 with --quiet. Extra arguments go last, and an empty source
    // means the fixture's own show file.
    Outcome exportTo(const QString& out, const QStringList& more = {}, const QString& source = {}) {
        return runProgram(m_lumi,
                          QStringList{"export", source.isEmpty() ? showPath() : source, "-o", out, "--size",
                                      "160x120", "--quiet"} +
                              more,
                          m_dir.path());
    }

    // The headless play's trace of the same show at the same rate.
    std::vector<QJsonObject> trace(const QString& source) {
        // The trace goes to standard output ("-"), one JSON object per line. A line that is not
        // JSON parses to an empty object, which first() and all() never match.
        const Outcome r = runProgram(
            m_lumi, {"play", source, "--headless", "--size", "160x120", "--fps", "30", "--trace", "-"},
            m_dir.path());
        std::vector<QJsonObject> lines;
        for (const QByteArray& line : r.out.split('\n'))
            if (!line.trimmed().isEmpty())
                lines.push_back(QJsonDocument::fromJson(line).object());
        return lines;
    }
    // Returns the first object with the given event, or an empty object. Reading "t" from an empty
    // object then gives 0.
    static QJsonObject first(const std::vector<QJsonObject>& lines, const char* event) {
        for (const QJsonObject& o : lines)
            if (o.value("event").toString() == QLatin1String(event))
                return o;
        return {};
    }
    // Collects every object with the given event, in trace order.
    static std::vector<QJsonObject> all(const std::vector<QJsonObject>& lines, const char* event) {
        std::vector<QJsonObject> out;
        for (const QJsonObject& o : lines)
            if (o.value("event").toString() == QLatin1String(event))
                out.push_back(o);
        return out;
    }

    QJsonObject probe(const QString& file) {
        const Outcome r = runProgram(
            "ffprobe", {"-v", "error", "-show_streams", "-show_format", "-of", "json", file}, m_dir.path());
        // Any stderr output fails the check as well as a non-zero exit, so ffprobe complaints
        // about the file count as failures.
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out).object();
    }
    // The decoded picture's centre at `seconds`.
    QRgb centreAt(const QString& file, double seconds) {
        // Placing -ss after -i makes ffmpeg decode up to the requested time. The frame returned is
        // the first one at or after it, as 24-bit RGB with no header.
        const Outcome r = runProgram("ffmpeg",
                                     {"-v", "error", "-i", file, "-ss", QString::number(seconds, 'f', 3),
                                      "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
                                     m_dir.path());
        // This is the byte offset of pixel (80, 60), the centre of a 160 x 120 rgb24 frame: (60 *
        // 160 + 80) * 3 = 29040.
        const qsizetype at = (60 * 160 + 80) * 3;
        // Output shorter than the centre pixel means no frame was decoded. The failure is
        // recorded, and 0 is returned so the caller's comparison still prints something.
        if (r.out.size() < at + 3) {
            ADD_FAILURE() << "no frame at " << seconds << ": " << r.err.toStdString();
            return 0;
        }
        const auto* p = reinterpret_cast<const uchar*>(r.out.constData() + at);
        return qRgb(p[0], p[1], p[2]);
    }
    // Root mean square of the mono mix over [fromS, toS), on a 0..1 scale.
    double rms(const QString& file, double fromS, double toS) {
        // Audio is mixed down to mono at 48 kHz as signed 16-bit little-endian samples, so sample
        // index = seconds * 48000.
        const Outcome r = runProgram(
            "ffmpeg", {"-v", "error", "-i", file, "-vn", "-ac", "1", "-ar", "48000", "-f", "s16le", "-"},
            m_dir.path());
        const auto* s = reinterpret_cast<const qint16*>(r.out.constData());
        const qsizetype n = r.out.size() / 2;
        // Both ends are clamped to the decoded length. For example, fromS 0.1 and toS 0.6 select
        // samples 4800 up to 28800.
        const qsizetype a = std::min(n, qsizetype(fromS * 48000)), b = std::min(n, qsizetype(toS * 48000));
        // An empty window returns -1 instead of dividing by zero. This happens when toS is at or
        // before fromS, or when both lie past the end.
        if (b <= a)
            return -1;
        double sum = 0;
        for (qsizetype i = a; i < b; ++i)
            sum += double(s[i]) * s[i];
        // Dividing by 32768 puts full scale at 1.0.
        return std::sqrt(sum / double(b - a)) / 32768.0;
    }
    // Hidden files are listed too, so a leftover dot file also counts as a change to the folder.
    QStringList filesInDir() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir m_dir;
    QString m_lumi;
};

// Each channel must differ by at most the tolerance. For example, (220, 30, 30) against (208, 42,
// 18) passes at 12.
bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace

// With parameter true the source is the packed original-platform program; with false it is the
// show file. Both the export and the trace use that same source.
class ExportSource : public ExportCommand, public ::testing::WithParamInterface<bool> {};

// The MP4's streams, timeline, pictures and sound against the headless trace of the same show, from
// the show file with its media beside it and from a program packed for the original platform.
TEST_P(ExportSource, VideoFollowsTheHeadlessTimeline) {
    // The export and the trace both read the same source, so the video is checked against the
    // timeline of that exact input.
    const QString source = GetParam() ? originalPlatformProgram() : showPath();
    const QString out = outPath("three.mp4");
    const Outcome r = exportTo(out, {}, source);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const auto lines = trace(source);
    const auto steps = all(lines, "step");
    const auto transitions = all(lines, "transition");
    // Exactly one step and one transition per slide, so steps[i] and transitions[i] refer to slide
    // i below.
    ASSERT_EQ(steps.size(), 3u);
    ASSERT_EQ(transitions.size(), 3u);
    // The close event's time in milliseconds, converted to seconds. Video and audio must each end
    // within one frame of it.
    const double endS = first(lines, "close").value("t").toInteger() / 1000.0;

    const QJsonObject info = probe(out);
    const QJsonArray streams = info.value("streams").toArray();
    // The output must have exactly two streams, video first and then audio.
    ASSERT_EQ(streams.size(), 2);
    const QJsonObject video = streams[0].toObject(), audio = streams[1].toObject();
    EXPECT_EQ(video.value("codec_name").toString(), "h264");
    EXPECT_EQ(video.value("pix_fmt").toString(), "yuv420p");
    EXPECT_EQ(video.value("width").toInt(), 160);
    EXPECT_EQ(video.value("height").toInt(), 120);
    EXPECT_EQ(video.value("r_frame_rate").toString(), "30/1");
    EXPECT_EQ(audio.value("codec_name").toString(), "aac");
    EXPECT_EQ(audio.value("sample_rate").toString(), "48000");
    EXPECT_EQ(audio.value("channels").toInt(), 2);
    EXPECT_NEAR(video.value("duration").toString().toDouble(), endS, kFrameS);
    EXPECT_NEAR(audio.value("duration").toString().toDouble(), endS, kFrameS);

    // Each slide once its transition is over, and the blend half way through.
    for (int i = 0; i < 3; ++i) {
        // The sample is taken 800 ms after the step, past the 600 ms transition. A step at 2600
        // ms, for instance, is sampled at 3.4 s.
        const double settled = (steps[size_t(i)].value("t").toInteger() + 800) / 1000.0;
        const QRgb got = centreAt(out, settled);
        EXPECT_TRUE(near(got, kColours[i], 12))
            << "slide " << i << " at " << settled << "s: " << std::hex << got;
    }
    const QJsonObject blend = transitions[1];
    // This is the middle of slide 1's blend, from its trace start and duration. With t = 1600 and
    // took = 600 the sample is at 1.9 s.
    const double blendMid = (blend.value("t").toInteger() + blend.value("took").toInteger() / 2) / 1000.0;
    const QRgb mid = centreAt(out, blendMid);
    // The expected mid-blend colour is the average of the first two colours, (125, 115, 35).
    const QRgb halfway =
        qRgb((qRed(kColours[0]) + qRed(kColours[1])) / 2, (qGreen(kColours[0]) + qGreen(kColours[1])) / 2,
             (qBlue(kColours[0]) + qBlue(kColours[1])) / 2);
    // The tolerance is 40, much wider than the 12 used for settled slides, because the picture is
    // still changing at this time.
    EXPECT_TRUE(near(mid, halfway, 40)) << "blend middle at " << blendMid << "s: " << std::hex << mid;

    // The tone sounds from the first slide's step for its length, and silence follows.
    const double toneStart = steps[0].value("t").toInteger() / 1000.0;
    // The window trims 0.1 s from each end of the 700 ms tone, keeping clear of its onset and its
    // end.
    EXPECT_GT(rms(out, toneStart + 0.1, toneStart + kToneMs / 1000.0 - 0.1), 0.2);
    // This window must be silent from the start until 50 ms before slide 0's step.
    EXPECT_LT(rms(out, 0, toneStart - 0.05), 0.002);
    // From 0.1 s after the tone's end until the show closes, the output must be silent again.
    EXPECT_LT(rms(out, toneStart + kToneMs / 1000.0 + 0.1, endS), 0.002);
}

INSTANTIATE_TEST_SUITE_P(Export, ExportSource, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // The two instances are named after their source so failures say
                             // which one broke.
                             return info.param ? "OriginalPlatformProgram" : "ShowFile";
                         });

// Two exports of the demo (fades that step during transitions, masked transitions of random style)
// decode to the same pictures and sound, frame by frame.
TEST_F(ExportCommand, IdenticalRunsGiveIdenticalFrames) {
    const QString demo = m_dir.filePath("demo");
    // demo-show writes the demo show into the given folder. Its demo.bld is then exported twice.
    ASSERT_EQ(runProgram(m_lumi, {"demo-show", demo}, m_dir.path()).status, 0);
    QByteArray hashes[2];
    for (int run = 0; run < 2; ++run) {
        const QString out = outPath(run ? "demo2.mp4" : "demo1.mp4");
        const Outcome r = exportTo(out, {}, QDir(demo).filePath("demo.bld"));
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const Outcome decoded =
            runProgram("ffmpeg", {"-v", "error", "-i", out, "-f", "framemd5", "-"}, m_dir.path());
        ASSERT_EQ(decoded.status, 0) << decoded.err.toStdString();
        hashes[run] = decoded.out;
    }
    // Video frames and sound packets of the whole show: 30 s at 30 fps and 48 kHz.
    EXPECT_GT(hashes[0].count("\n0,"), 800);
    EXPECT_GT(hashes[0].count("\n1,"), 1200);
    EXPECT_TRUE(hashes[0] == hashes[1]) << "the runs decode differently";
}

// Every container with its own codecs; nothing is left beside the video but the show's files.
TEST_F(ExportCommand, EachContainerGetsItsCodecs) {
    struct Case {
        const char* name;
        const char* video;
        const char* audio;
    };
    // Matroska keeps H.264 with AAC, while WebM must carry VP9 with Opus.
    const Case cases[] = {{"three.mkv", "h264", "aac"}, {"three.webm", "vp9", "opus"}};
    // The listing is taken before the exports, so any scratch or partial file left by them makes
    // the final comparison fail.
    const QStringList before = filesInDir();
    for (const Case& c : cases) {
        // The show stops in the middle of the blend.
        const Outcome r = exportTo(outPath(c.name), {"--until", "1500"});
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err.toStdString();
        const QJsonArray streams = probe(outPath(c.name)).value("streams").toArray();
        ASSERT_EQ(streams.size(), 2) << c.name;
        EXPECT_EQ(streams[0].toObject().value("codec_name").toString(), c.video) << c.name;
        EXPECT_EQ(streams[1].toObject().value("codec_name").toString(), c.audio) << c.name;
        const double length =
            probe(outPath(c.name)).value("format").toObject().value("duration").toString().toDouble();
        EXPECT_NEAR(length, 1.5, 2 * kFrameS) << c.name;
    }
    // Only the two outputs may be added to the folder.
    QStringList after = before + QStringList{"three.mkv", "three.webm"};
    after.sort();
    EXPECT_EQ(filesInDir(), after);
}

// A failed export says what and why in one line, exits non-zero and leaves no file.
TEST_F(ExportCommand, FailureLeavesNoFile) {
    struct Case {
        const char* what;
        QString show;
        QString out;
        QString limit; // a file size limit (KB) for the export, as on a full disk
        QString named; // the message names this
    };
    // Each case pairs a failure with the file name its message must contain. The last case limits
    // the output file size to 4 KB.
    const Case cases[] = {
        {"missing show", m_dir.filePath("absent.bld"), outPath("a.mp4"), {}, "absent.bld"},
        {"unreadable show", m_dir.filePath("p0.png"), outPath("b.mp4"), {}, "p0.png"},
        {"missing folder", showPath(), m_dir.filePath("no/such/c.mp4"), {}, "c.mp4"},
        {"disk full", showPath(), outPath("d.mp4"), "4", "d.mp4"},
    };
    const QStringList before = filesInDir();
    for (const Case& c : cases) {
        QStringList args{"export", c.show, "-o", c.out, "--size", "160x120", "--quiet"};
        Outcome r;
        if (c.limit.isEmpty()) {
            r = runProgram(m_lumi, args, m_dir.path());
        } else {
            // bash applies ulimit -f to itself and then execs the program. $0 is the program path
            // and $@ its arguments, so the limit and the exit status belong to the program.
            r = runProgram("bash",
                           QStringList{"-c", "ulimit -f " + c.limit + "; exec \"$0\" \"$@\"", m_lumi} + args,
                           m_dir.path());
        }
        EXPECT_NE(r.status, 0) << c.what;
        // The single stderr report must name the file the failure concerns.
        EXPECT_TRUE(r.err.contains(c.named)) << c.what << ": " << r.err.toStdString();
        // The folder must be unchanged, so no output, partial file or scratch file may survive.
        EXPECT_EQ(filesInDir(), before) << c.what;
        EXPECT_FALSE(QFile::exists(c.out)) << c.what;
    }
}
