// `lumi render` end to end: a show file written with the show writer, pictures beside it.
#include "render/Fixtures.h"
#include "show/ShowWriter.h"
#include "show/SlideShow.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumi::render {
namespace {

using namespace show;

struct LumiRun {
    int exitCode = -1;
    QString err;
};

LumiRun runLumi(const QStringList& args) {
    QProcess p;
    p.start(qEnvironmentVariable("LUMI_BINARY"), args);
    p.waitForFinished(-1);
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
}

// The showcase slide: a picture turned a quarter with a border, over a hatched background, with a
// transparent outlined caption, a framed caption with the slide number and a date, and a plain one.
// Slide 1 is an Overlay slide with a small picture; slide 2 floats the same picture in elsewhere.
QString writeShowcase(const QDir& dir) {
    QImage picture(640, 480, QImage::Format_RGB32);
    {
        QPainter p(&picture);
        p.fillRect(picture.rect(), QColor(40, 140, 60));
        p.fillRect(QRect(0, 0, 640, 120), QColor(230, 40, 40)); // red top band: on the right once turned
        p.setBrush(QColor(250, 230, 90));
        p.drawEllipse(QPoint(320, 300), 100, 100);
    }
    const QByteArray jpeg = test::runTool(QStringLiteral("cjpeg"), {"-quality", "92"}, test::ppmBytes(picture));
    lumi::test::writeFile(dir.filePath(QStringLiteral("garden.jpg")), jpeg);
    QImage small(100, 100, QImage::Format_RGB32);
    small.fill(QColor(20, 20, 220));
    small.save(dir.filePath(QStringLiteral("badge.png")));

    gfx::ImageList thumbnails;
    TSlideShow showcase(nullptr, &thumbnails);
    showcase.DesignSize = {1024, 768};
    auto* s = new TSlide(&showcase);
    s->FileName = dir.filePath(QStringLiteral("garden.jpg"));
    s->FrameWidth = 600;
    s->FrameHeight = 450;
    s->Rotation = r90;
    s->BorderWidth = 8;
    s->BorderColor = 0x00FFFF; // yellow
    s->Background.Color = 0x602010; // dark blue
    s->Background.Brush_Style = bsDiagCross;
    TSlideCaption& outlined = s->addCaption();
    outlined.Lines = {QStringLiteral("Transparent, outlined")};
    outlined.Font = TFont{QStringLiteral("Liberation Sans"), 28, clWhite, setOf(fsBold)};
    outlined.Transparent = true;
    outlined.BorderWidth = 4;
    outlined.Left = 40;
    outlined.Top = 20;
    outlined.Width = 600;
    TSlideCaption& fields = s->addCaption();
    fields.Lines = {QStringLiteral("Slide \xab" "s\xbb on \xab" "dddd d mmmm yyyy\xbb")};
    fields.Font = TFont{QStringLiteral("Liberation Serif"), 16, clBlack, 0};
    fields.BackgroundColor = 0xE0F0FF; // light cream
    fields.BorderWidth = 3;
    fields.BorderColor = 0x000080; // maroon
    fields.HorzPosition = 1;
    fields.VertPosition = 3;
    fields.Width = 500;
    TSlideCaption& plain = s->addCaption();
    plain.Lines = {QStringLiteral("A plain caption that wraps at its width"), QStringLiteral("over two lines")};
    plain.Font = TFont{QStringLiteral("DejaVu Sans"), 12, 0x400000, setOf(fsItalic)};
    plain.Alignment = 2;
    plain.Left = 780;
    plain.Top = 300;
    plain.Width = 200;
    s->InsertSlide(showcase, 0);

    auto* overlay = new TSlide(&showcase);
    overlay->FileName = dir.filePath(QStringLiteral("badge.png"));
    overlay->Center = false;
    overlay->FrameLeft = 20;
    overlay->FrameTop = 600;
    overlay->FrameWidth = 100;
    overlay->FrameHeight = 100;
    overlay->Overlay = true;
    overlay->InsertSlide(showcase, 1);

    auto* floating = new TSlide(&showcase);
    floating->FileName = overlay->FileName;
    floating->Center = false;
    floating->FrameLeft = 300;
    floating->FrameTop = 600;
    floating->FrameWidth = 100;
    floating->FrameHeight = 100;
    floating->Transition.TransitionNumber = 168;
    floating->InsertSlide(showcase, 2);

    WriteOptions options;
    options.mediaInShowFolder = true;
    const QString path = dir.filePath(QStringLiteral("showcase.bld"));
    QString error;
    EXPECT_TRUE(writeShowFile(showcase, path, options, &error)) << error.toStdString();
    return path;
}

class RenderCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariable("LUMI_BINARY").isEmpty());
        m_show = writeShowcase(QDir(m_dir.path()));
    }
    QTemporaryDir m_dir;
    QString m_show;
};

TEST_F(RenderCommand, ComposesTheShowcaseSlide) {
    const QString out = m_dir.filePath(QStringLiteral("slide0.png"));
    const LumiRun run = runLumi({QStringLiteral("render"), m_show, QStringLiteral("--slide"), QStringLiteral("0"),
                             QStringLiteral("--size"), QStringLiteral("1024x768"), QStringLiteral("-o"), out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage image(out);
    ASSERT_EQ(image.size(), QSize(1024, 768));
    // The frame 600 x 450 centred at (212, 159); border 8 shows 4 pixels of yellow inside it.
    EXPECT_EQ(image.pixel(213, 400), qRgb(255, 255, 0));
    EXPECT_EQ(image.pixel(808, 400), qRgb(255, 255, 0));
    // Turned a quarter clockwise, the red top band stands on the right.
    const QRgb right = image.pixel(770, 400);
    EXPECT_GT(qRed(right), 180);
    EXPECT_LT(qGreen(right), 90);
    const QRgb left = image.pixel(300, 400);
    EXPECT_LT(qRed(left), 90);
    EXPECT_GT(qGreen(left), 100);
    // The hatched background: dark blue between black diagonal lines, aligned to the origin.
    EXPECT_EQ(image.pixel(9, 9), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(10, 9), qRgb(0x10, 0x20, 0x60));
    // The framed caption sits 2 pixels above the bottom edge, its frame maroon.
    int maroon = 0;
    for (int y = 700; y < 768; ++y)
        maroon += image.pixel(512, y) == qRgb(0x80, 0, 0);
    EXPECT_GE(maroon, 2);
}

// Overlay slides and slides that float in are composed over what the slide before left on screen.
TEST_F(RenderCommand, OverlayAndFloatSlidesAreComposedOverTheSlideBefore) {
    for (const char* slide : {"1", "2"}) {
        const QString out = m_dir.filePath(QStringLiteral("slide%1.png").arg(QString::fromLatin1(slide)));
        const LumiRun run =
            runLumi({QStringLiteral("render"), m_show, QStringLiteral("--slide"), QString::fromLatin1(slide),
                     QStringLiteral("--size"), QStringLiteral("1024x768"), QStringLiteral("-o"), out});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QImage image(out);
        EXPECT_EQ(image.pixel(70, 650), qRgb(20, 20, 220)) << slide;  // the overlay's badge
        EXPECT_EQ(image.pixel(213, 400), qRgb(255, 255, 0)) << slide; // the first slide shows around it
        EXPECT_EQ(image.pixel(350, 650) == qRgb(20, 20, 220), slide[0] == '2') << slide; // the floating badge
    }
}

// The same slide from a zip archive of the show and from a packaged program: the same picture.
TEST_F(RenderCommand, ArchivesAndPackagedProgramsGiveTheSamePicture) {
    const auto render = [&](const QString& path, const QString& name) {
        const QString out = m_dir.filePath(name);
        const LumiRun run = runLumi({QStringLiteral("render"), path, QStringLiteral("--slide"), QStringLiteral("0"),
                                     QStringLiteral("--size"), QStringLiteral("640x480"), QStringLiteral("-o"), out});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return QImage(out);
    };
    const QImage fromShow = render(m_show, QStringLiteral("show.png"));
    ASSERT_FALSE(fromShow.isNull());

    QDir folder(m_dir.path());
    const QString archive = folder.filePath(QStringLiteral("show.zip"));
    test::runTool(QStringLiteral("zip"), {"-j", "-q", archive, m_show, folder.filePath(QStringLiteral("garden.jpg")),
                                          folder.filePath(QStringLiteral("badge.png"))});
    const QString program = folder.filePath(QStringLiteral("packed"));
    const LumiRun pack =
        runLumi({QStringLiteral("pack"), m_show, QStringLiteral("-o"), program, QStringLiteral("--system")});
    ASSERT_EQ(pack.exitCode, 0) << pack.err.toStdString();
    // Move the originals away: the pictures must come out of the archive.
    QDir(m_dir.path()).mkdir(QStringLiteral("elsewhere"));
    for (const char* name : {"garden.jpg", "badge.png"})
        QFile::rename(folder.filePath(QLatin1String(name)), folder.filePath(QStringLiteral("elsewhere/") + QLatin1String(name)));

    EXPECT_EQ(render(archive, QStringLiteral("zip.png")), fromShow);
    EXPECT_EQ(render(program, QStringLiteral("program.png")), fromShow);
}

TEST_F(RenderCommand, ErrorsNameWhatIsWrong) {
    const QString out = m_dir.filePath(QStringLiteral("x.png"));
    lumi::test::writeFile(m_dir.filePath(QStringLiteral("broken.zip")), QByteArray("PK\x03\x04 broken"));
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{m_show, "--slide", "5", "-o", out}, "has 3 slides"},
        {{m_show, "-o", out}, "which slide"},
        {{m_show, "--slide", "0"}, "where to"},
        {{m_show, "--slide", "0", "--size", "12x", "-o", out}, "--size"},
        {{m_dir.filePath(QStringLiteral("none.bld")), "--slide", "0", "-o", out}, "none.bld"},
        {{m_dir.filePath(QStringLiteral("broken.zip")), "--slide", "0", "-o", out}, "cannot extract"},
    };
    for (const auto& c : cases) {
        const LumiRun run = runLumi(QStringList{QStringLiteral("render")} + c.args);
        EXPECT_NE(run.exitCode, 0) << c.says;
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.says))) << run.err.toStdString();
    }
}

} // namespace
} // namespace lumi::render
