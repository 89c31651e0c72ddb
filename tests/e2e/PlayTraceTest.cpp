// `lumi play --headless` end to end: a 20-slide show file played in virtual time, its trace, scripted
// keys and the frames it writes.
#include "show/ShowWriter.h"
#include "show/SlideShow.h"
#include "support/PictureSlide.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumi::show;

namespace {

constexpr int kSlides = 20;

// Slide i lasts 1000 + 150·i ms: 1000 for slide 0, 1150 for slide 1, 3850 for slide 19.
int durationOf(int i) {
    return 1000 + 150 * i;
}

class PlayTrace : public ::testing::Test {
protected:
    void SetUp() override {
        m_lumi = qEnvironmentVariable("LUMI_BINARY");
        // Skips instead of failing when the program is not named, so the suite can run outside
        // ctest.
        if (m_lumi.isEmpty()) GTEST_SKIP() << "LUMI_BINARY names the program under test (set by ctest)";
        ASSERT_TRUE(m_dir.isValid());
        TSlideShow show;
        show.DesignSize = {1024, 768};
        for (int i = 0; i < kSlides; ++i) {
            QImage picture(64, 48, QImage::Format_RGB32);
            // Hues 0, 17, …, 323 are all below 360, so every slide has its own colour, and none is
            // black.
            picture.fill(QColor::fromHsv(i * 17 % 360, 220, 230));
            const QString path = m_dir.filePath(QStringLiteral("p%1.png").arg(i));
            ASSERT_TRUE(picture.save(path));
            // The 896 × 672 rectangle at (64, 48) leaves equal margins in the 1024 × 768 design
            // (64 + 896 + 64 = 1024), so the picture covers the middle of the screen.
            TSlide* slide = lumi::test::pictureSlide(show, path, QRect(64, 48, 896, 672));
            slide->Duration = sdTimeElapsed;
            slide->Additional_Time = durationOf(i);
            slide->Transition.TransitionNumber = i % 2 ? 0 : 55; // blends and cuts
            slide->Transition.Milliseconds = 400;
            // Appended at the end, so slide index i holds picture p<i>.
            slide->InsertSlide(show, show.count());
        }
        WriteOptions options;
        options.mediaInShowFolder = true;
        QString error;
        ASSERT_TRUE(writeShowFile(show, showPath(), options, &error)) << error.toStdString();
    }

    QString showPath() const { return m_dir.filePath("twenty.bld"); }

    // Runs `lumi play SHOW --headless ARGS --trace -` and returns the trace's lines.
    std::vector<QJsonObject> play(const QStringList& args, int* status = nullptr) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TMPDIR", m_dir.path());
        p.setProcessEnvironment(env);
        p.start(m_lumi,
                QStringList{"play", showPath(), "--headless", "--size", "320x240", "--trace", "-"} + args);
        // No time limit: a hung program hangs the test rather than yielding a partial trace.
        EXPECT_TRUE(p.waitForFinished(-1));
        if (status) *status = p.exitCode();
        std::vector<QJsonObject> lines;
        // With "--trace -" the trace is standard output; blank lines are skipped and each other
        // line is parsed as one JSON object.
        for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty()) lines.push_back(QJsonDocument::fromJson(line).object());
        // Standard error is kept so assertions can print it when they fail.
        m_stderr = QString::fromLocal8Bit(p.readAllStandardError());
        return lines;
    }

    // Keeps the lines whose "event" equals kind, in trace order.
    static std::vector<QJsonObject> events(const std::vector<QJsonObject>& lines, const char* kind) {
        std::vector<QJsonObject> out;
        for (const QJsonObject& o : lines)
            if (o.value("event").toString() == QLatin1String(kind)) out.push_back(o);
        return out;
    }

    QTemporaryDir m_dir;
    QString m_lumi;
    QString m_stderr;
};

} // namespace

TEST_F(PlayTrace, StepsFollowEachSlidesDurationFromItsStepStart) {
    int status = -1;
    const auto lines = play({}, &status);
    EXPECT_EQ(status, 0) << m_stderr.toStdString();
    const auto steps = events(lines, "step");
    ASSERT_EQ(int(steps.size()), kSlides) << m_stderr.toStdString();
    // Each step then starts when the previous slide's time ends: slide 0 at 250, slide 1 at 1250,
    // slide 2 at 2400.
    qint64 expected = 250; // the start waits a quarter of a second
    for (int i = 0; i < kSlides; ++i) {
        EXPECT_EQ(steps[size_t(i)].value("index").toInt(), i);
        EXPECT_EQ(steps[size_t(i)].value("t").toInteger(), expected) << "slide " << i;
        EXPECT_TRUE(steps[size_t(i)].value("file").toString().endsWith(QStringLiteral("p%1.png").arg(i)));
        expected += durationOf(i);
    }
    const auto closes = events(lines, "close");
    ASSERT_EQ(closes.size(), 1u);
    // 250 + 20 × 1000 + 150 × (0 + … + 19) = 250 + 20000 + 28500 = 48750 ms, the end of slide 19.
    EXPECT_EQ(closes[0].value("t").toInteger(), expected);
    EXPECT_EQ(closes[0].value("index").toInt(), 0);
    EXPECT_EQ(int(events(lines, "transition").size()), kSlides);
}

TEST_F(PlayTrace, ScriptedKeysPauseResumeAndStop) {
    // Slide 1 is on screen from 1250 on; Right moves to slide 2 at once, the pause cuts it short and
    // Resume shows slide 3; Esc stops the show there.
    const auto lines = play({"--keys", "2000:Right,3000:Space,4000:Resume,4600:Esc"});
    const auto steps = events(lines, "step");
    ASSERT_EQ(steps.size(), 4u) << m_stderr.toStdString();
    // Slide 2 would start at 1250 + 1150 = 2400 on its own; the key brings it to 2000.
    EXPECT_EQ(steps[2].value("t").toInteger(), 2000);
    EXPECT_EQ(steps[3].value("t").toInteger(), 4000);
    EXPECT_EQ(steps[3].value("index").toInt(), 3);
    EXPECT_EQ(events(lines, "pause").size(), 1u);
    EXPECT_EQ(events(lines, "resume").size(), 1u);
    const auto closes = events(lines, "close");
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].value("t").toInteger(), 4600);
    EXPECT_EQ(closes[0].value("index").toInt(), 3);
}

TEST_F(PlayTrace, FramesAreWrittenAsPictures) {
    const QString frames = m_dir.filePath("frames");
    // Every fourth frame up to 5000 ms of virtual time is saved; at least two must be written.
    play({"--frames", frames, "--every", "4", "--until", "5000"});
    const QStringList written = QDir(frames).entryList({"*.png"}, QDir::Files, QDir::Name);
    ASSERT_GE(written.size(), 2) << m_stderr.toStdString();
    const QImage last(QDir(frames).filePath(written.last()));
    // Saved frames have the --size given to play, not the pictures' 64 × 48.
    ASSERT_EQ(last.size(), QSize(320, 240));
    // A slide's picture fills the middle of the screen: not black.
    EXPECT_NE(last.pixel(160, 120), qRgb(0, 0, 0));
}

TEST_F(PlayTrace, BadOptionsAreRefusedWithOneLine) {
    int status = -1;
    play({"--keys", "soon:Right"}, &status);
    // Only a non-zero status and a message naming the option are required, not the exact text.
    EXPECT_NE(status, 0);
    EXPECT_TRUE(m_stderr.contains("--keys")) << m_stderr.toStdString();
}
