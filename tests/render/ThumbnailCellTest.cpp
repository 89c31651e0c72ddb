/*
 * Draws single thumbnail cells onto a magenta 76 x 118 canvas and checks pixels of the result. The
 * fixture appends slides to one show, hands the painter a known brush and a black pen, and fixes
 * the palette's Light, Midlight and Dark colours, so each expected pixel can be traced to one of
 * those sources. Any pixel left magenta was never painted by the cell. The tests cover the cell's
 * frames and geometry, the ellipsis rule for labels, slides without a picture, and the place of
 * the sound mark.
 */
#include "render/ThumbnailCell.h"
#include "show/SlideShow.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace lumi::render {
namespace {

// The brush the painter carries into DrawThumbnailCell; the cell's frame rectangle is expected to
// be filled with it.
constexpr QRgb CellBrush = 0xFFFFFFF0;
constexpr QRgb Thumb = 0xFF3060C0;

class ThumbnailCellTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_palette.setColor(QPalette::Light, QColor(250, 250, 250));
        m_palette.setColor(QPalette::Midlight, QColor(220, 220, 220));
        m_palette.setColor(QPalette::Dark, QColor(100, 100, 100));
    }
    // Appends the slide at the end of the show, so each call's slide follows the one added before.
    show::TSlide& addSlide(const QString& fileName) {
        auto* s = new show::TSlide(&m_show);
        s->FileName = fileName;
        s->InsertSlide(m_show, m_show.count());
        return *s;
    }
    // The cell rectangle covers the whole canvas, and the magenta fill shows any pixel the cell
    // leaves alone.
    QImage draw(show::TSlide& slide, int index, bool selected = false) {
        QImage canvas(76, 118, QImage::Format_RGB32);
        canvas.fill(Qt::magenta);
        QPainter p(&canvas);
        p.setBrush(QColor(CellBrush));
        p.setPen(Qt::black);
        DrawThumbnailCell(p, slide, index, *m_show.StyleSheet, selected, {0, 0, 76, 118}, m_palette);
        return canvas;
    }
    // Members are built in declaration order: the display exists before m_show is built and
    // outlives it, and m_thumbnails exists before the show that takes its address.
    lumi::test::FixedDisplay m_display;
    gfx::ImageList m_thumbnails;
    show::TSlideShow m_show{nullptr, &m_thumbnails};
    QPalette m_palette;
};

TEST_F(ThumbnailCellTest, GeometryOfTheStandardCell) {
    show::TSlide& s = addSlide(QStringLiteral("c:\\pics\\a.jpg"));
    QImage thumb(60, 60, QImage::Format_RGB32);
    thumb.fill(Thumb);
    // AddThumbnail returns the list index that the cell looks up through ThumbnailIndex.
    s.ThumbnailIndex = qint16(m_show.AddThumbnail(thumb));
    const QImage cell = draw(s, 0);
    // The thumbnail from (8, 5) to (67, 64), in a sunken frame: black above and left, light below and right.
    EXPECT_EQ(cell.pixel(8, 5), Thumb);
    EXPECT_EQ(cell.pixel(67, 64), Thumb);
    EXPECT_EQ(cell.pixel(7, 30), qRgb(0, 0, 0));
    EXPECT_EQ(cell.pixel(30, 4), qRgb(0, 0, 0));
    EXPECT_EQ(cell.pixel(68, 30), qRgb(220, 220, 220));
    EXPECT_EQ(cell.pixel(30, 65), qRgb(220, 220, 220));
    // Frame rectangle (2, 2, 72, 114) filled with the list's brush; the raised frame just outside it.
    EXPECT_EQ(cell.pixel(2, 2), CellBrush);
    EXPECT_EQ(cell.pixel(71, 113), CellBrush);
    EXPECT_EQ(cell.pixel(1, 60), qRgb(220, 220, 220));
    EXPECT_EQ(cell.pixel(40, 1), qRgb(220, 220, 220));
    EXPECT_EQ(cell.pixel(73, 60), qRgb(100, 100, 100));
    EXPECT_EQ(cell.pixel(40, 115), qRgb(100, 100, 100));
    EXPECT_EQ(cell.pixel(0, 0), QColor(Qt::magenta).rgb()); // outside: untouched
    // Selected cells use the button highlight for the light edges.
    EXPECT_EQ(draw(s, 0, true).pixel(1, 60), qRgb(250, 250, 250));
    // The label is drawn in the name rectangle (6, 66, 70, 112) only.
    int ink = 0;
    for (int y = 66; y < 112; ++y)
        for (int x = 6; x < 70; ++x)
            ink += cell.pixel(x, y) != CellBrush;
    EXPECT_GT(ink, 10);
}

TEST_F(ThumbnailCellTest, LabelsShortenWithAnEllipsis) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    const QFontMetrics m(font);
    EXPECT_EQ(fitLabel(QStringLiteral("a.jpg"), m, 64), QStringLiteral("a.jpg"));
    const QString shortened = fitLabel(QStringLiteral("a_very_long_picture_name_indeed.jpg"), m, 64);
    EXPECT_TRUE(shortened.endsWith(QStringLiteral("...")));
    EXPECT_TRUE(shortened.startsWith(QStringLiteral("a_very")));
    EXPECT_LE(m.horizontalAdvance(shortened), 64);
    // Putting one more character before the ellipsis must overflow 64 pixels, so the kept prefix
    // is the longest one that fits.
    EXPECT_GT(m.horizontalAdvance(shortened.left(shortened.size() - 3) + u'n' + QStringLiteral("...")), 64);
    // When not even one character fits, only the ellipsis is left, although it is wider than the
    // 2-pixel limit.
    EXPECT_EQ(fitLabel(QStringLiteral("wide"), m, 2), QStringLiteral("..."));
}

TEST_F(ThumbnailCellTest, PicturelessSlidesShowTheirBackgroundOrSpacerHatching) {
    show::TSlide& blank = addSlide(QString());
    // This value reads back as qRgb(255, 0, 0) below, so the stored colour's byte order is the
    // reverse of QRgb's.
    blank.Background.Color = 0x0000FF;
    const QImage b = draw(blank, 1);
    EXPECT_EQ(b.pixel(20, 20), qRgb(255, 0, 0)); // the 60 x 60 background from (8, 5)

    show::TSlide& spacer = addSlide(QString());
    spacer.Spacer = true;
    const QImage s = draw(spacer, 2);
    EXPECT_EQ(s.pixel(8, 5), qRgb(0, 0, 0)); // the black outline
    int white = 0;
    for (int x = 9; x < 67; ++x)
        white += s.pixel(x, 30) == qRgb(255, 255, 255);
    EXPECT_EQ(white, 8); // one line every 8 pixels, aligned to the canvas: x = 9, 17, ..., 65 on row 30
    EXPECT_EQ(s.pixel(17, 30), qRgb(255, 255, 255));
    // One pixel past a hatch line the list's brush shows again, so each line is one pixel wide.
    EXPECT_EQ(s.pixel(18, 30), CellBrush);
}

TEST_F(ThumbnailCellTest, SoundMarksFollowTheNumber) {
    show::TSlide& quiet = addSlide(QStringLiteral("c:\\a.jpg"));
    show::TSlide& loud = addSlide(QStringLiteral("c:\\a.jpg"));
    loud.BackSound.Play_Sound = true;
    const QImage without = draw(quiet, 3);
    const QImage with = draw(loud, 3);
    // Only the area right of the number changes.
    QRect changed;
    for (int y = 0; y < 118; ++y)
        for (int x = 0; x < 76; ++x)
            if (without.pixel(x, y) != with.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    ASSERT_FALSE(changed.isEmpty());
    // With index 3 the test measures the text "4  ", so the mark must begin past the number and
    // its two spaces, counted from the name rectangle's left edge at 6.
    EXPECT_GE(changed.left(), 6 + QFontMetrics([] { QFont f(QStringLiteral("Arial")); f.setPixelSize(11); return f; }())
                                      .horizontalAdvance(QStringLiteral("4  ")));
    // The changes must start at row 68 or lower, below the thumbnail, which ends at row 64.
    EXPECT_GE(changed.top(), 60 + 8);
}

} // namespace
} // namespace lumi::render
