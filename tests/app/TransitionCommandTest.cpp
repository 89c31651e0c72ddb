// `lumi transition` as a user runs it: two pictures on disk, the frames and the trace it writes.
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using CommandRun = lumi::test::LumiRun;

// Before each test, a red 32 × 24 and a blue 48 × 40 picture are saved in the temporary folder;
// their sizes differ from each other and from any --size used, so frames must be scaled.
class TransitionCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariable("LUMI_BINARY").isEmpty());
        QImage a(32, 24, QImage::Format_RGB32), b(48, 40, QImage::Format_RGB32);
        a.fill(qRgb(200, 0, 0));
        b.fill(qRgb(0, 0, 200));
        ASSERT_TRUE(a.save(m_dir.filePath("a.png")));
        ASSERT_TRUE(b.save(m_dir.filePath("b.png")));
    }
    // Trace files and frame folders are read back from m_dir, so the relative names in the
    // arguments must resolve there.
    CommandRun lumi(QStringList args) {
        args.prepend(QStringLiteral("transition"));
        return lumi::test::runLumi(args, m_dir.path());
    }
    QTemporaryDir m_dir;
};

TEST_F(TransitionCommand, WritesTheChosenFramesAndATraceLinePerFrame) {
    // Row 24 for 500 ms at 20 fps into a 64 × 48 frame, with two fields overridden; only frames 1
    // and 3 are saved as pictures, while the trace gets a line for every frame.
    const CommandRun run = lumi({"24", "--from", "a.png", "--to", "b.png", "--size", "64x48", "--ms", "500", "--fps", "20",
                          "--set", "Smoothing=2,Reversed=1", "--only", "1,3", "--trace", "trace.jsonl", "-o", "frames"});
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    // Row 24 is the circle of style 1, sub-style 2; reversed it grows (sub-style 1).
    EXPECT_TRUE(run.out.contains("effect: Circle\nkind: ttCircle\nstyle: 1\nsub-style: 1\nunits: 55\n")) << qPrintable(run.out);
    QFile trace(m_dir.filePath("trace.jsonl"));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    // trimmed() drops the final newline, so split yields no empty last entry and the count equals
    // the frames written.
    const QList<QByteArray> lines = trace.readAll().trimmed().split('\n');
    EXPECT_TRUE(run.out.contains(QStringLiteral("frames: %1\n").arg(lines.size())));
    // 20 frames a second for half a second: about ten frames, 50 ms apart.
    EXPECT_GE(lines.size(), 9);
    EXPECT_LE(lines.size(), 12);
    // Frames count from 1, and the second frame is one 50 ms step into the run, in the first pass.
    const QJsonObject second = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_EQ(second["frame"].toInt(), 2);
    EXPECT_DOUBLE_EQ(second["t"].toDouble(), 50.0);
    EXPECT_EQ(second["pass"].toInt(), 1);
    const QJsonObject last = QJsonDocument::fromJson(lines.last()).object();
    // The last frame reaches the full 55 units: the transition ran to its end.
    EXPECT_EQ(last["position"].toInt(), 55);
    EXPECT_EQ(last["units"].toInt(), 55);
    // Frame pictures are numbered with four zero-padded digits, and only the chosen ones exist.
    EXPECT_EQ(QDir(m_dir.filePath("frames")).entryList(QDir::Files),
              (QStringList{"frame-0001.png", "frame-0003.png"}));
    const QImage first(m_dir.filePath("frames/frame-0001.png"));
    EXPECT_EQ(first.size(), QSize(64, 48));
    // Frame 1 still shows the red "from" picture at its corner.
    EXPECT_EQ(first.pixel(0, 0), qRgb(200, 0, 0));
}

TEST_F(TransitionCommand, RefusesWhatItCannotDo) {
    struct Case {
        QStringList args;
        const char* message;
    };
    // Each case must give status 1 and a message containing its text; 171 is refused while 170
    // (zoom) and 255 (random) run below.
    const Case cases[] = {
        {{"171", "--from", "a.png", "--to", "b.png", "-o", "x"}, "not a transition number"},
        {{"0", "--from", "a.png", "--to", "b.png", "--set", "Colour=3", "-o", "x"},
         "no transition field 'Colour'"},
        {{"0", "--from", "a.png", "--to", "b.png", "--set", "Direction=sideways", "-o", "x"},
         "not a value for Direction"},
        {{"0", "--from", "missing.png", "--to", "b.png", "-o", "x"}, "missing.png"},
        {{"0", "--from", "a.png", "--to", "b.png", "--size", "0x5", "-o", "x"}, "--size"},
        // Frame costs of 1000/F ms that overflow a 64-bit count of microseconds, or are no number.
        {{"0", "--from", "a.png", "--to", "b.png", "--fps", "nan", "-o", "x"}, "--fps wants a number"},
        {{"0", "--from", "a.png", "--to", "b.png", "--fps", "1e-300", "-o", "x"}, "--fps wants a number"},
        {{"0", "--from", "a.png", "--to", "b.png", "--ms", "99999999999", "-o", "x"},
         "--ms wants a whole number"},
        {{"0", "--from", "a.png", "--to", "b.png"}, "-o"},
    };
    for (const Case& c : cases) {
        const CommandRun run = lumi(c.args);
        EXPECT_EQ(run.status, 1) << qPrintable(c.args.join(' '));
        EXPECT_TRUE(run.err.contains(c.message)) << qPrintable(run.err);
    }
}

TEST_F(TransitionCommand, ZoomTakesItsDataFromTheSettings) {
    // The pictures are swapped here, so b.png is the start; ZoomRect takes four colon-separated
    // numbers and ZoomOrigin two.
    const CommandRun run = lumi({"170", "--from", "b.png", "--to", "a.png", "--size", "40x30", "--ms", "300", "--set",
                          "ZoomTarget=10,ZoomOrigin=5:5,ZoomRect=10:5:30:25", "-o", "zoom"});
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.out.contains("effect: Zoom\nkind: ttZoom\n")) << qPrintable(run.out);
    EXPECT_TRUE(run.out.contains("units: 25\n")) << qPrintable(run.out); // the right margin: 40 - (5 + 10)
}

// The summary names what ran: the row --set chose over N, and the row drawn for a random transition.
TEST_F(TransitionCommand, SummaryNamesTheRowThatRan) {
    // N is 0 but --set chooses row 151, and the summary must name the Wipe actually run.
    CommandRun run = lumi({"0", "--from", "a.png", "--to", "b.png", "--size", "40x30", "--ms", "200", "--set",
                           "TransitionNumber=151", "-o", "chosen"});
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.out.startsWith("effect: Wipe\nkind: ttWipe\n")) << qPrintable(run.out);
    // 255 draws a random row; the run is only required to name some real kind, not a particular
    // one.
    run = lumi({"255", "--from", "a.png", "--to", "b.png", "--size", "40x30", "--ms", "200", "--seed", "4", "-o",
                "random"});
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    const QStringList lines = run.out.split(u'\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith("kind: tt")) << qPrintable(run.out);
    EXPECT_NE(lines[0], "effect: none");
}

// A zoom without its detail presents no frame: the picture the run leaves on screen is written, and
// the command says what happened.
TEST_F(TransitionCommand, ARunWithoutFramesWritesTheFinalPictureAndSaysSo) {
    // Row 170 with no zoom settings: the run still exits 0 but warns on standard error and writes
    // only final.png.
    const CommandRun run =
        lumi({"170", "--from", "a.png", "--to", "b.png", "--size", "40x30", "-o", "nozoom"});
    EXPECT_EQ(run.status, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.out.contains("frames: 0\n")) << qPrintable(run.out);
    EXPECT_TRUE(run.err.contains("presented no frames")) << qPrintable(run.err);
    EXPECT_EQ(QDir(m_dir.filePath("nozoom")).entryList(QDir::Files), QStringList{"final.png"});
    const QImage final(m_dir.filePath("nozoom/final.png"));
    ASSERT_EQ(final.size(), QSize(40, 30));
    // The middle pixel is b.png's blue, so the picture left on screen is the "to" picture.
    EXPECT_EQ(final.pixel(20, 15), qRgb(0, 0, 200));
}

} // namespace
