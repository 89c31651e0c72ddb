// `lumi info` as a user runs it: the program, a show file on disk, its output and exit status.
#include "show/ShowWriter.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumi::show;

namespace {

using lumi::test::LumiRun;
using lumi::test::runLumi;

class InfoCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // Setup fails at once when LUMI_BINARY is unset or empty.
        ASSERT_FALSE(qEnvironmentVariable("LUMI_BINARY").isEmpty());
        TSlideShow show;
        show.LoopShow = true;
        show.DesignSize = {800, 600};
        // Each field set here differs from its default, so the text and JSON outputs below can
        // show it came through the file.
        auto* s = new TSlide(&show);
        s->FileName = QStringLiteral("C:\\Shows\\Beach.JPG");
        s->Transition.TransitionNumber = 151;
        s->Transition.Direction = tedDown;
        s->Style_Sheet_Options = setOf(ssBackground) | setOf(ssDuration);
        s->Schedule.DayMask = setOf(Sun) | setOf(Mon);
        s->ForeSound.Play_Sound = true;
        s->ForeSound.FileName = QStringLiteral("C:\\Shows\\Waves.mp3");
        s->ForeSound.FadeOption = foFadeDown;
        TSlideCaption& c = s->addCaption();
        c.Lines = {QStringLiteral("Hello")};
        c.Font.Style = setOf(fsBold) | setOf(fsStrikeOut);
        c.Width = 200;
        s->InsertSlide(show, 0);
        WriteOptions o;
        // Written into the file and expected back as "Release:    8.2".
        o.release = QStringLiteral("8.2");
        m_path = m_dir.filePath(QStringLiteral("beach.sho"));
        lumi::test::writeFile(m_path, writeShow(show, o));
    }
    QTemporaryDir m_dir;
    QString m_path;
};

// The slide line shows the file name lower-cased and without its folder, transition 151 with its
// kind, and the duration mode and 3000 ms that SetUp never set.
TEST_F(InfoCommand, PrintsOneLinePerSlideForPeople) {
    const LumiRun r = runLumi({QStringLiteral("info"), m_path});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QString& out = r.out;
    EXPECT_TRUE(out.contains(QStringLiteral("Release:    8.2"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Loop:       yes")));
    EXPECT_TRUE(out.contains(QStringLiteral("800 x 600")));
    EXPECT_TRUE(out.contains(QStringLiteral("beach.jpg  transition 151 (ttWipe)  sdTimeElapsed 3000 ms fore=waves.mp3 (foFadeDown 0 ms)  captions 1")))
        << out.toStdString();
}

// Sets print by their member names and enums by their names, not numbers; lengths are scaled by
// --dpi: 800 × 120 / 96 = 1000 and 600 × 120 / 96 = 750.
TEST_F(InfoCommand, JsonUsesTheModelsNames) {
    const LumiRun r = runLumi({QStringLiteral("info"), m_path, QStringLiteral("--json"),
                               QStringLiteral("--dpi"), QStringLiteral("120")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QJsonParseError error;
    const QJsonObject show = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(show["Release"].toString(), QStringLiteral("8.2"));
    EXPECT_TRUE(show["LoopShow"].toBool());
    // Stored in twips at 96 dpi, read at 120.
    EXPECT_EQ(show["DesignSize"].toArray(), (QJsonArray{1000, 750}));
    // The style sheet is untouched in SetUp, so these values are what the written file carries by
    // default.
    EXPECT_EQ(show["StyleSheet"]["Additional_Time"].toInt(), 5000);
    EXPECT_EQ(show["StyleSheet"]["TransitionPool"].toArray().size(), 170);
    const QJsonObject slide = show["Slides"][0].toObject();
    // JSON keeps the file name exactly as stored, backslashes and capitals included, unlike the
    // text output.
    EXPECT_EQ(slide["FileName"].toString(), QStringLiteral("C:\\Shows\\Beach.JPG"));
    EXPECT_EQ(slide["Duration"].toString(), QStringLiteral("sdTimeElapsed"));
    EXPECT_EQ(slide["Style_Sheet_Options"].toArray(), (QJsonArray{"ssBackground", "ssDuration"}));
    EXPECT_EQ(slide["Transition"]["Direction"].toString(), QStringLiteral("tedDown"));
    EXPECT_EQ(slide["Transition"]["TransitionNumber"].toInt(), 151);
    EXPECT_EQ(slide["Schedule"]["DayMask"].toArray(), (QJsonArray{"Sun", "Mon"}));
    EXPECT_DOUBLE_EQ(slide["Schedule"]["StartDateTime"].toDouble(), 367.0);
    EXPECT_EQ(slide["ForeSound"]["FadeOption"].toString(), QStringLiteral("foFadeDown"));
    EXPECT_EQ(slide["Rotation"].toString(), QStringLiteral("r0"));
    EXPECT_EQ(slide["Background"]["Brush_Style"].toString(), QStringLiteral("bsClear"));
    EXPECT_EQ(slide["ThumbnailIndex"].toInt(), -1);
    const QJsonObject caption = slide["Captions"][0].toObject();
    EXPECT_EQ(caption["Font"]["Style"].toArray(), (QJsonArray{"fsBold", "fsStrikeOut"}));
    // Same scaling as DesignSize: 200 × 120 / 96 = 250.
    EXPECT_EQ(caption["Width"].toInt(), 250);
    EXPECT_EQ(caption["DesignPosition"].toArray(), (QJsonArray{0, 0, 3000}));
}

// Every failure below exits with status 1; the first three also leave standard output empty and
// explain on standard error.
TEST_F(InfoCommand, FailuresGoToStandardErrorWithStatusOne) {
    const LumiRun missing = runLumi({QStringLiteral("info"), QStringLiteral("/x/y.sho")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.out.isEmpty());
    EXPECT_TRUE(missing.err.contains("Slide Show file /x/y.sho cannot be found."))
        << missing.err.toStdString();

    const QString foreign = m_dir.filePath(QStringLiteral("notes.txt"));
    // Sixty 'a' bytes are not a show file at all, so the reader rejects it as foreign rather than
    // broken.
    lumi::test::writeFile(foreign, QByteArray(60, 'a'));
    const LumiRun notShow = runLumi({QStringLiteral("info"), foreign, QStringLiteral("--json")});
    EXPECT_EQ(notShow.status, 1);
    EXPECT_TRUE(notShow.out.isEmpty());
    EXPECT_TRUE(notShow.err.contains("is not a slide show file or is from a later version of Lumivarquenstade"));

    QByteArray bytes = lumi::test::readFile(m_path);
    // For a file of N bytes, byte N − 200 is changed and the length cut to N − 150, so the changed
    // byte lies 50 bytes before the new end; the file still starts like a show but cannot be read
    // through, and the error must name it.
    bytes[bytes.size() - 200] = '\x01';
    const QString broken = m_dir.filePath(QStringLiteral("broken.sho"));
    bytes.truncate(bytes.size() - 150);
    lumi::test::writeFile(broken, bytes);
    const LumiRun cut = runLumi({QStringLiteral("info"), broken});
    EXPECT_EQ(cut.status, 1);
    EXPECT_TRUE(cut.out.isEmpty());
    EXPECT_TRUE(cut.err.contains(broken)) << cut.err.toStdString();

    // A missing path and a non-number --dpi both fail; --help alone succeeds, so help is answered
    // before a path is required.
    EXPECT_EQ(runLumi({QStringLiteral("info")}).status, 1);
    EXPECT_EQ(
        runLumi({QStringLiteral("info"), m_path, QStringLiteral("--dpi"), QStringLiteral("abc")}).status, 1);
    EXPECT_EQ(runLumi({QStringLiteral("info"), QStringLiteral("--help")}).status, 0);
}

} // namespace
