/*
 * Tests slide composition on a show designed at 800 x 600. ScaleToOutput scales design geometry to
 * the output size. DecodePreloaded prepares a picture on another thread. Compose draws a slide
 * into an output image, adds what it changed to a region, and writes results back into the slide
 * and show, such as the frame position, ScreenFocusRect, FocusOnPicture and LastPicture.
 * TRenderedImage::Create renders the framed picture alone. Output images start grey, so the pixels
 * left untouched can be told apart from the background Compose paints. Each slide comes from
 * slide(), which keeps it alive for the whole test.
 */
#include "render/Compose.h"
#include "render/RenderedImage.h"
#include "render/ScaleToOutput.h"
#include "show/SlideShow.h"
#include "support/MetafileWriter.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace lumi::render {
namespace {

// A grey not produced by any background or picture here, so it marks pixels Compose did not touch.
constexpr QRgb Grey = 0xFF808080;
constexpr QRgb PictureColour = 0xFF20A040;

// A show designed at 800 x 600 and a picture file of a given size in a private folder.
class ComposeTest : public ::testing::Test {
protected:
    void SetUp() override { m_show.DesignSize = {800, 600}; }

    QString writePicture(int width, int height, QRgb colour = PictureColour) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_dir.filePath(QStringLiteral("pic%1x%2.png").arg(width).arg(height));
        image.save(path);
        return path;
    }
    // A working copy of a fresh slide of the show.
    show::TSlide& slide() {
        // Each slide is heap-allocated, so references handed out earlier stay valid when the
        // vector grows.
        m_slides.push_back(std::make_unique<show::TSlide>(&m_show));
        return *m_slides.back();
    }
    static QImage screen(int width, int height, QRgb fill = Grey) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(fill);
        return image;
    }
    // The columns where row y holds the picture colour.
    static std::pair<int, int> pictureSpan(const QImage& image, int y, QRgb colour = PictureColour) {
        // Returns (-1, -1) when the row holds no pixel of the colour.
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour) {
                if (first < 0)
                    first = x;
                last = x;
            }
        return {first, last};
    }

    gfx::ImageList m_thumbnails;
    // Declared after m_thumbnails, so the list it points to is constructed first and destroyed
    // last.
    show::TSlideShow m_show{nullptr, &m_thumbnails};
    std::vector<std::unique_ptr<show::TSlide>> m_slides;
    QTemporaryDir m_dir;
};

TEST_F(ComposeTest, ScalesDesignGeometryByEachAxisFactor) {
    show::TSlide& s = slide();
    s.FrameLeft = 100;
    s.FrameTop = 50;
    s.FrameWidth = 400;
    s.FrameHeight = 300;
    s.ZoomTarget = -1;
    s.FocusRect = {10, 20, 30, 40};
    s.addCaption().Left = 80;
    // 1280 / 800 and 960 / 600 are both 1.6: FrameLeft 100 becomes 160, FocusRect (10, 20, 30, 40)
    // becomes (16, 32, 48, 64), and the caption's Left 80 becomes 128.
    ScaleToOutput(s, QSize(1280, 960)); // 1.6 both ways
    EXPECT_EQ(s.FrameWidth, 640);
    EXPECT_EQ(s.FrameHeight, 480);
    EXPECT_EQ(s.FrameLeft, 160);
    EXPECT_EQ(s.ZoomTarget, -1); // -1.6 truncates toward zero
    EXPECT_EQ(s.FocusRect, (show::TRectI{16, 32, 48, 64}));
    EXPECT_EQ(s.Captions[0]->Left, 128);

    const struct {
        QSize output;
        int zoom, width, height;
    } cases[] = {{{640, 300}, 0, 320, 150}, {{2000, 600}, -2, 1000, 300}};
    for (const auto& c : cases) {
        show::TSlide& t = slide();
        t.FrameWidth = 400;
        t.FrameHeight = 300;
        t.ZoomTarget = -1;
        ScaleToOutput(t, c.output);
        EXPECT_EQ(t.ZoomTarget, c.zoom);
        EXPECT_EQ(t.FrameWidth, c.width); // the horizontal factor
        EXPECT_EQ(t.FrameHeight, c.height); // the vertical one
    }
}

// The preloading thread decodes the picture; the slide composes from it exactly as from the bytes on
// the main thread, text of a metafile included, and a picture decoded for another crop is not taken.
TEST_F(ComposeTest, PictureDecodedOnAnotherThreadComposesAsFromItsBytes) {
    const auto metafileSlide = [&](show::TRectI crop) -> show::TSlide& {
        show::TSlide& s = slide();
        // The path does not exist, so anything drawn has to come from the PreloadedPicture bytes.
        s.FileName = QStringLiteral("/nonexistent/drawing.wmf");
        s.CropRect = crop;
        s.FrameWidth = 300;
        s.FrameHeight = 200;
        return s;
    };
    const show::TRectI crop{4, 6, 150, 96};
    PreloadedPicture bytesOnly{test::drawingWithText()};
    PreloadedPicture decoded{bytesOnly.bytes};
    // Joining before reading ensures the thread's writes to decoded are complete.
    std::thread([&] { DecodePreloaded(metafileSlide(crop), decoded); }).join();
    ASSERT_TRUE(decoded.decoded);
    ASSERT_EQ(decoded.result, lrLoaded);
    // The crop from (4, 6) to (150, 96) gives 146 x 90.
    EXPECT_EQ(decoded.picture.size(), QSize(146, 90));

    QImage fromBytes = screen(400, 300), fromThread = screen(400, 300);
    QRegion region;
    Compose(metafileSlide(crop), fromBytes, 7, region, &bytesOnly);
    Compose(metafileSlide(crop), fromThread, 7, region, &decoded);
    EXPECT_EQ(fromThread, fromBytes);
    // The white text is there: the thread's fonts drew it.
    const QImage text = decoded.picture.copy(20, 34, 70, 24);
    EXPECT_GT(std::count(reinterpret_cast<const QRgb*>(text.constBits()),
                         reinterpret_cast<const QRgb*>(text.constBits()) + text.width() * text.height(),
                         0xFFFFFFFFu),
              20);

    // Decoded for one crop, asked with another: decoded again from the bytes.
    decoded.picture.fill(Qt::red);
    QImage otherCrop = screen(400, 300), otherFromBytes = screen(400, 300);
    Compose(metafileSlide({0, 0, 160, 100}), otherCrop, 7, region, &decoded);
    Compose(metafileSlide({0, 0, 160, 100}), otherFromBytes, 7, region, &bytesOnly);
    EXPECT_EQ(otherCrop, otherFromBytes);
}

TEST_F(ComposeTest, CentredPictureStartsAtTheTruncatedHalf) {
    // The design size equals the output, so nothing is scaled.
    m_show.DesignSize = {1280, 960};
    show::TSlide& s = slide();
    s.FileName = writePicture(641, 100);
    s.FrameWidth = 641;
    s.FrameHeight = 100;
    s.FocusOnPicture = true;
    QImage out = screen(1280, 960);
    QRegion region;
    Compose(s, out, 7, region);
    // (1280 - 641) / 2 = 319.5 truncates to 319, so the picture covers columns 319 to 959.
    // Vertically (960 - 100) / 2 = 430.
    EXPECT_EQ(pictureSpan(out, 480), std::make_pair(319, 959));
    EXPECT_EQ(out.pixel(318, 480), 0xFF000000u); // the default background is black
    EXPECT_EQ(region, QRegion(319, 430, 641, 100));
    // ScreenFocusRect's right and bottom are exclusive: 319 + 641 = 960 and 430 + 100 = 530.
    EXPECT_EQ(s.ScreenFocusRect, (show::TRectI{319, 430, 960, 530}));
}

TEST_F(ComposeTest, PanRightLaysTheContentOutWithEqualMargins) {
    show::TSlide& s = slide();
    s.FileName = writePicture(400, 100);
    s.Center = false;
    s.FrameLeft = 100;
    s.FrameTop = 10;
    s.FrameWidth = 400;
    s.FrameHeight = 100;
    s.Transition.TransitionNumber = quint8(show::firstRowOfKind(show::ttPan));
    s.Transition.Direction = show::tedRight;
    QImage out = screen(800, 600);
    QRegion region;
    Compose(s, out, 7, region);
    // FrameLeft 100 leaves 300 pixels to the right in 800. With 300 on each side of the 400-wide
    // picture, the output widens to 1000 and the picture spans 300 to 699.
    EXPECT_EQ(out.width(), 1000);
    EXPECT_EQ(out.height(), 600);
    EXPECT_EQ(pictureSpan(out, 50), std::make_pair(300, 699));
}

TEST_F(ComposeTest, QuarterTurnFillsTheFrameAndTheBorderShowsItsInnerHalf) {
    QImage tall(10, 20, QImage::Format_RGB32); // top half red, bottom half blue
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x)
            tall.setPixel(x, y, y < 10 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    const QString path = m_dir.filePath(QStringLiteral("tall.png"));
    tall.save(path);
    show::TSlide& s = slide();
    s.FileName = path;
    s.FrameWidth = 200;
    s.FrameHeight = 100;
    s.Rotation = show::r90;
    s.BorderWidth = 6;
    s.BorderColor = 0x00FFFF; // yellow
    TRenderedImage rendered = TRenderedImage::Create(s, nullptr, true);
    ASSERT_TRUE(rendered.Bitmap);
    const QImage& b = *rendered.Bitmap;
    // The 10 x 20 picture turned a quarter is scaled to fill the whole 200 x 100 frame.
    ASSERT_EQ(b.size(), QSize(200, 100));
    // A quarter turn clockwise puts the red top on the right.
    EXPECT_EQ(b.pixel(150, 50), qRgb(255, 0, 0));
    EXPECT_EQ(b.pixel(50, 50), qRgb(0, 0, 255));
    // Of the 6-pixel border only 3 pixels show on each side: columns 0 to 2 and 197 to 199, and
    // the bottom row.
    for (int x : {0, 2})
        EXPECT_EQ(b.pixel(x, 50), qRgb(255, 255, 0)) << x;
    EXPECT_EQ(b.pixel(3, 50), qRgb(0, 0, 255));
    EXPECT_EQ(b.pixel(196, 50), qRgb(255, 0, 0));
    EXPECT_EQ(b.pixel(197, 50), qRgb(255, 255, 0));
    EXPECT_EQ(b.pixel(100, 99), qRgb(255, 255, 0));
}

TEST_F(ComposeTest, OverlayAndFloatKeepThePreviousImageAroundThePicture) {
    for (bool overlay : {true, false}) {
        show::TSlide& s = slide();
        s.FileName = writePicture(100, 100);
        s.FrameWidth = 100;
        s.FrameHeight = 100;
        s.Overlay = overlay;
        if (!overlay)
            s.Transition.TransitionNumber = quint8(show::firstRowOfKind(show::ttFloat));
        s.Background.Color = 0x0000FF;
        QImage out = screen(800, 600);
        QRegion region;
        Compose(s, out, 7, region);
        // The blue background colour is set but the corner keeps the earlier grey, while the
        // centre shows the picture.
        EXPECT_EQ(out.pixel(10, 10), Grey);
        EXPECT_EQ(out.pixel(400, 300), PictureColour);
    }
}

TEST_F(ComposeTest, UnrecognisedContentShowsAsABlackFrameWithItsBorder) {
    const QString path = m_dir.filePath(QStringLiteral("odd.pcx"));
    lumi::test::writeFile(path, "no known picture");
    show::TSlide& s = slide();
    s.FileName = path;
    s.FrameWidth = 100;
    s.FrameHeight = 50;
    s.BorderWidth = 2;
    s.BorderColor = 0x00FF00;
    s.Background.Color = 0xFF0000;
    QImage out = screen(800, 600);
    QRegion region;
    Compose(s, out, 7, region);
    // Content that is not a known picture fills its frame black.
    EXPECT_EQ(out.pixel(400, 300), qRgb(0, 0, 0));
    // The frame is centred: (800 - 100) / 2 = 350 and (600 - 50) / 2 = 275, where the green border
    // starts.
    EXPECT_EQ(out.pixel(350, 275), qRgb(0, 255, 0));
    // Outside the frame the slide's background (0xFF0000 reads back as blue) is painted.
    EXPECT_EQ(out.pixel(10, 10), qRgb(0, 0, 255));
    EXPECT_EQ(region, QRegion(350, 275, 100, 50));
}

TEST_F(ComposeTest, SpacerWithoutZoomChangesNothing) {
    show::TSlide& s = slide();
    s.Spacer = true;
    s.FrameWidth = 400;
    QImage out = screen(800, 600);
    QRegion region;
    Compose(s, out, 7, region);
    // A spacer with no zoom leaves the output pixel for pixel as it was and reports no region.
    EXPECT_EQ(out, screen(800, 600));
    EXPECT_TRUE(region.isEmpty());
    EXPECT_EQ(s.FrameWidth, 400); // not even scaled
}

TEST_F(ComposeTest, FocusRectangleRules) {
    // Defaults: nothing.
    show::TSlide& plain = slide();
    QImage out = screen(800, 600);
    QRegion region;
    Compose(plain, out, 7, region);
    EXPECT_EQ(plain.ScreenFocusRect, show::TRectI{});

    // A picture that fails keeps the scaled focus rectangle even with FocusOnPicture.
    show::TSlide& broken = slide();
    broken.FileName = m_dir.filePath(QStringLiteral("missing.png"));
    broken.FocusRect = {10, 10, 100, 100};
    broken.FocusOnPicture = true;
    // The 1600 x 1200 output doubles the design, so FocusRect (10, 10, 100, 100) becomes (20, 20,
    // 200, 200).
    out = screen(1600, 1200);
    Compose(broken, out, 7, region);
    EXPECT_EQ(broken.ScreenFocusRect, (show::TRectI{20, 20, 200, 200}));
    EXPECT_FALSE(broken.FocusOnPicture);

    // A caption with FocusOnCaption wins over the picture.
    show::TSlide& both = slide();
    both.FileName = writePicture(100, 100);
    both.FrameWidth = 100;
    both.FrameHeight = 100;
    both.FocusOnPicture = true;
    show::TSlideCaption& c = both.addCaption();
    c.Lines = QStringList{QStringLiteral("Hi")};
    c.Left = 20;
    c.Top = 30;
    c.Width = 200;
    c.FocusOnCaption = true;
    out = screen(800, 600);
    QRegion changed;
    Compose(both, out, 7, changed);
    // The focus rectangle starts at the caption's unscaled Left and Top, since the output equals
    // the design size.
    EXPECT_EQ(both.ScreenFocusRect.Left, 20);
    EXPECT_EQ(both.ScreenFocusRect.Top, 30);
    // The region holds both the caption and the centred picture.
    EXPECT_TRUE(changed.contains(QPoint(21, 31)));
    EXPECT_TRUE(changed.contains(QPoint(400, 300)));
}

TEST_F(ComposeTest, CaptionsOnlyWritesThePictureFrameBackAndDrawsNoPicture) {
    show::TSlide& s = slide();
    s.FileName = writePicture(100, 100);
    s.FrameWidth = 100;
    s.FrameHeight = 50;
    QImage out = screen(800, 600);
    QRegion region;
    Compose(s, out, cfCaptions, region);
    // cfCaptions alone leaves the grey output untouched: no background and no picture.
    EXPECT_EQ(out, screen(800, 600)); // no picture, no background
    // The picture's frame is still laid out and written back centred at (350, 275) with its size
    // unchanged.
    EXPECT_EQ(s.FrameLeft, 350);
    EXPECT_EQ(s.FrameTop, 275);
    EXPECT_EQ(s.FrameWidth, 100);
    EXPECT_EQ(s.FrameHeight, 50);
}

TEST_F(ComposeTest, ShowCaptionsAreDrawnWhateverTheFlagsAndVisibleSay) {
    // The style sheet's caption belongs to the show; Visible is cleared to check that it is drawn
    // regardless.
    show::TSlideCaption& shown = m_show.StyleSheet->ShowCaptions[0];
    shown.Lines = QStringList{QStringLiteral("Show \u00ABs\u00BB")};
    shown.Visible = false;
    show::TSlide& s = slide();
    s.SlideNumber = 7;
    show::TSlideCaption& own = s.addCaption();
    own.Lines = QStringList{QStringLiteral("own")};
    own.Top = 300;
    QImage out = screen(800, 600);
    QRegion region;
    Compose(s, out, cfPicture, region); // no captions flag: the slide's own caption stays away
    // Centred at the top edge (2 pixels down), single line.
    ASSERT_FALSE(region.isEmpty());
    const QRect r = region.boundingRect();
    // The show caption is expected centred at the top edge, two pixels down.
    EXPECT_EQ(r.top(), 2);
    EXPECT_NEAR(r.center().x(), 400, 2);
    EXPECT_LT(r.bottom(), 100);
    EXPECT_NE(out.pixel(r.center()), Grey);
    // The slide's own caption, at Top 300, is not drawn under cfPicture, so that row stays grey.
    EXPECT_EQ(out.pixel(10, 310), Grey);
}

TEST_F(ComposeTest, PictureMovesToLastPictureOnlyWhilePlaying) {
    show::TSlide& s = slide();
    s.FileName = writePicture(30, 20);
    s.FrameWidth = 30;
    s.FrameHeight = 20;
    QImage out = screen(800, 600);
    QRegion region;
    Compose(s, out, 7, region);
    // While the show is not playing, a composed picture does not become LastPicture.
    EXPECT_FALSE(m_show.LastPicture);
    m_show.setPlaying(true);
    show::TSlide& t = slide();
    t.FileName = s.FileName;
    t.FrameWidth = 30;
    t.FrameHeight = 20;
    Compose(t, out, 7, region);
    ASSERT_TRUE(m_show.LastPicture);
    EXPECT_EQ(m_show.LastPicture->size(), QSize(30, 20));
    // A slide without a picture leaves it alone.
    show::TSlide& none = slide();
    Compose(none, out, 7, region);
    EXPECT_TRUE(m_show.LastPicture);
    // Restores the show's playing state before the fixture is torn down.
    m_show.setPlaying(false);
}

} // namespace
} // namespace lumi::render
