/*
 * Tests the caption text path. CaptionText joins the stored lines, FormatDateTime turns specifiers
 * into text under two locales, and ExpandFields substitutes «…» fields. DrawCaption sizes, wraps,
 * frames, clamps and reports a caption. The fixtures share a FieldContext with a fixed date and
 * time and US English, so date fields give the same text on any machine. DrawCaptionTest draws on
 * a grey 640 x 480 canvas, optionally collects the painted region, and returns the caption's
 * rectangle.
 */
#include "render/CaptionFields.h"
#include "render/DateTimeFormat.h"
#include "render/DrawCaption.h"
#include "show/Slide.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumi::render {
namespace {

// Fixed locales keep separators and day and month names independent of the system's settings.
const QLocale UsEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale German(QLocale::German, QLocale::Germany);

TEST(CaptionText, StoredLineEndsBecomeSpacesAndPilcrowsBreak) {
    show::TSlideCaption c;
    c.Lines = QStringList{QStringLiteral("Hello"), QStringLiteral("world")};
    // Separate stored lines are joined with a single space.
    EXPECT_EQ(CaptionText(c), QStringLiteral("Hello world"));
    c.Lines = QStringList{QStringLiteral("Hello \u00B6 world  ")};
    // The pilcrow becomes a CRLF break, and the spaces around it and at the end are dropped.
    EXPECT_EQ(CaptionText(c), QStringLiteral("Hello\r\nworld"));
    c.Lines = QStringList{QStringLiteral(" ")};
    // A caption holding only whitespace yields empty text.
    EXPECT_TRUE(CaptionText(c).isEmpty());
}

TEST(DateTimeFormat, SpecifiersFollowTheLocale) {
    // Chosen so it falls on a Tuesday, has an afternoon hour for the 12-hour forms, and has 45
    // milliseconds for the z specifiers.
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
    // Rules these cases check: mm is the month unless it follows h, and nn is always minutes.
    // am/pm and AM/PM keep the case written, a/p gives one letter, and ampm gives uppercase. aaaa
    // is the locale's weekday name. Quoted text is copied literally. z is unpadded milliseconds
    // and zzz is padded to three digits. hh stays on the 24-hour clock unless a 12-hour marker is
    // present, and the German date separator is the dot.
    const struct {
        const char* format;
        const QLocale* locale;
        const char* expected;
    } cases[] = {
        {"dd/mm/yyyy", &UsEnglish, "05/03/2024"},
        {"dd/mm/yyyy", &German, "05.03.2024"},
        {"d/m/yy", &UsEnglish, "5/3/24"},
        {"hh:mm", &UsEnglish, "14:07"},   // m after h means minutes
        {"h:nn:ss am/pm", &UsEnglish, "2:07:09 pm"},
        {"hh AM/PM", &UsEnglish, "02 PM"},
        {"h a/p", &UsEnglish, "2 p"},
        {"h ampm", &UsEnglish, "2 PM"},
        {"dddd, mmmm d", &UsEnglish, "Tuesday, March 5"},
        {"ddd mmm", &UsEnglish, "Tue Mar"},
        {"aaaa", &German, "Dienstag"},
        {"'dd' \"mm\" x", &UsEnglish, "dd mm x"},
        {"z zz zzz", &UsEnglish, "45 45 045"},
        {"hh", &UsEnglish, "14"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), when, *c.locale), QString::fromUtf8(c.expected)) << c.format;
}

class FieldsTest : public ::testing::Test {
protected:
    // The fixed time 9:30 is why «hh:mm» expands to 09:30 below.
    FieldContext m_context{QDateTime(QDate(2024, 3, 5), QTime(9, 30)), UsEnglish};
    show::TSlide m_slide;
};

TEST_F(FieldsTest, SlideNumberFileNamePartsAndDates) {
    // «s» and «S» both insert the slide number passed in, here 4.
    EXPECT_EQ(ExpandFields(QStringLiteral("Slide \u00ABs\u00BB of the show"), m_slide, 4, m_context),
              QStringLiteral("Slide 4 of the show"));
    EXPECT_EQ(ExpandFields(QStringLiteral("\u00ABS\u00BB"), m_slide, 4, m_context), QStringLiteral("4"));
    // A « with no closing » is left as literal text.
    EXPECT_EQ(ExpandFields(QStringLiteral("Price \u00AB10"), m_slide, 4, m_context), QStringLiteral("Price \u00AB10"));
    // A name that is not a known field is treated as a date-time format.
    EXPECT_EQ(ExpandFields(QStringLiteral("\u00ABdd/mm/yyyy\u00BB \u00ABhh:mm\u00BB"), m_slide, 1, m_context),
              QStringLiteral("05/03/2024 09:30"));
    // Inserted text is not expanded again.
    EXPECT_EQ(ExpandFields(QStringLiteral("\u00ABf\u00BB|\u00ABe\u00BB|\u00ABs\u00BB"), m_slide, 2, m_context),
              QStringLiteral("||2"));

    // Before this point the slide has no FileName, which is why «f» and «e» expanded to nothing
    // above.
    QTemporaryDir dir;
    lumi::test::writeFile(dir.filePath(QStringLiteral("IMG_1578.JPG")), "x");
    // The stored name is lowercase while the file on disk is uppercase. «f» and «e» take the disk
    // spelling, and «p» is expected as the lowercased directory with a trailing slash.
    m_slide.FileName = dir.filePath(QStringLiteral("img_1578.jpg"));
    EXPECT_EQ(ExpandFields(QStringLiteral("\u00ABf\u00BB.\u00ABe\u00BB in \u00ABp\u00BB"), m_slide, 1, m_context),
              QStringLiteral("IMG_1578.JPG in ") + (dir.path() + u'/').toLower());
    EXPECT_EQ(FindFileCase(m_slide.FileName), dir.filePath(QStringLiteral("IMG_1578.JPG")));
    // A name with no matching file in any case gives an empty string.
    EXPECT_TRUE(FindFileCase(dir.filePath(QStringLiteral("other.jpg"))).isEmpty());
}

class DrawCaptionTest : public ::testing::Test {
protected:
    // Builds a one-line caption in 12-point Liberation Sans with a given Width, 200 by default.
    show::TSlideCaption caption(const QString& text, int width = 200) {
        show::TSlideCaption c;
        c.Lines = QStringList{text};
        c.Font.Name = QStringLiteral("Liberation Sans");
        c.Font.Size = 12;
        c.Width = qint16(width);
        return c;
    }
    show::TRectI draw(const show::TSlideCaption& c, QImage* canvas = nullptr, QRegion* region = nullptr) {
        QImage local(640, 480, QImage::Format_RGB32);
        QImage& target = canvas ? *canvas : local;
        // The canvas is refilled grey on every call, so a reused canvas shows only the latest
        // draw.
        target.fill(Qt::gray);
        QPainter painter(&target);
        const CaptionDrawing how{&painter, 640, 480, region, 1.0L, &m_context};
        return DrawCaption(c, m_slide, 3, how);
    }
    lumi::test::FixedDisplay m_display;
    FieldContext m_context{QDateTime(QDate(2024, 3, 5), QTime(9, 30)), UsEnglish};
    show::TSlide m_slide;
};

TEST_F(DrawCaptionTest, WidthRules) {
    const QFont font = captionFont(caption(QString()).Font);
    const QString text = QStringLiteral("The quick brown fox jumps");
    const int tw = TextWidth(text, font);
    const int w = TextWidth(QStringLiteral("W"), font);
    // Less than a "W" too wide stays on one line; more wraps at Width.
    EXPECT_EQ(NaturalWidth(caption(text, tw - w + 1), text, font), tw);
    EXPECT_EQ(NaturalWidth(caption(text, tw - w - 5), text, font), tw - w - 5);
    show::TSlideCaption single = caption(text, 20);
    single.SingleLine = true;
    // SingleLine ignores Width altogether, even the narrow 20 here.
    EXPECT_EQ(NaturalWidth(single, text, font), tw);

    // A single word wider than Width widens the box to the word.
    const QString word = QStringLiteral("Incomprehensibilities");
    // Width 30 is narrower than the long word, so the box grows to exactly the word's width.
    const show::TRectI r = draw(caption(word + QStringLiteral(" a b"), 30));
    EXPECT_EQ(r.Right - r.Left, TextWidth(word, font));
}

TEST_F(DrawCaptionTest, LinesWrapAndPilcrowsBreak) {
    const QFontMetrics metrics(captionFont(caption(QString()).Font));
    show::TSlideCaption two = caption(QString(), 400);
    two.Lines = QStringList{QStringLiteral("Hello"), QStringLiteral("world")};
    // The two stored lines join to "Hello world", which fits in 400 and stays one line high.
    const show::TRectI oneLine = draw(two);
    EXPECT_EQ(oneLine.Bottom - oneLine.Top, metrics.lineSpacing());
    // The pilcrow forces a second line even though the text would fit.
    const show::TRectI broken = draw(caption(QStringLiteral("Hello\u00B6world"), 400));
    EXPECT_EQ(broken.Bottom - broken.Top, 2 * metrics.lineSpacing());
}

// A caption whose text fits its width is one line high, whatever the font's kerning and hinting.
TEST_F(DrawCaptionTest, TextThatFitsNeverWraps) {
    const struct {
        const char* text;
        const char* font;
        int size;
        bool bold;
    } cases[] = {
        {"Happy Birthday Anna", "Arial", 18, false},
        {"Happy Birthday Anna", "Arial", 18, true},
        {"AVATAR Wavy Toyota", "Liberation Serif", 23, false},
        {"fi ffl Te Yo LT", "DejaVu Sans", 11, false},
    };
    for (const auto& c : cases) {
        show::TSlideCaption fits = caption(QString::fromLatin1(c.text), 600);
        fits.Font.Name = QString::fromLatin1(c.font);
        fits.Font.Size = c.size;
        // Style is a bit set; 0 is the empty set, so the non-bold case sets no style at all.
        fits.Font.Style = c.bold ? show::setOf(show::fsBold) : 0;
        const QFontMetrics metrics(captionFont(fits.Font));
        const show::TRectI r = draw(fits);
        EXPECT_EQ(r.Bottom - r.Top, metrics.lineSpacing()) << c.text << " in " << c.font;
        // Also at exactly its own measured width.
        fits.Width = qint16(r.Right - r.Left);
        const show::TRectI tight = draw(fits);
        EXPECT_EQ(tight.Bottom - tight.Top, metrics.lineSpacing())
            << c.text << " in " << c.font << " at its width";
    }
}

TEST_F(DrawCaptionTest, InsetBoxFrameAndClamping) {
    show::TSlideCaption c = caption(QStringLiteral("Framed"));
    c.Left = 100;
    c.Top = 50;
    c.BorderWidth = 6; // inset 5
    // 0x00FFFF paints yellow and 0xFF0000 paints blue once the channels are swapped.
    c.BackgroundColor = 0x00FFFF;
    c.BorderColor = 0xFF0000;
    QImage canvas(640, 480, QImage::Format_RGB32);
    QRegion region;
    const show::TRectI r = draw(c, &canvas, &region);
    // Text at (105, 55); the result grows back by the inset.
    EXPECT_EQ(r.Left, 100);
    EXPECT_EQ(r.Top, 50);
    // The region matches the returned rectangle; Right and Bottom are exclusive, hence the minus
    // ones in the inclusive QRect.
    EXPECT_EQ(region, QRegion(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1))));
    EXPECT_EQ(canvas.pixel(r.Left + 6, r.Top + 6), qRgb(255, 255, 0)); // inside the box
    EXPECT_EQ(canvas.pixel(r.Left, r.Top + 10), qRgb(0, 0, 255));      // on the frame

    // Below the bottom edge: moved up so the text ends p pixels below it; pinned: 2 above it.
    c.Top = 470;
    const show::TRectI low = draw(c);
    // The expected Bottom of 490 is the canvas height plus 5, plus the 5-pixel inset.
    EXPECT_EQ(low.Bottom, 480 + 5 + 5);
    c.VertPosition = 3;
    const show::TRectI pinned = draw(c);
    // With VertPosition 3 the text ends at 480 - 2 = 478, and the inset brings Bottom to 483.
    EXPECT_EQ(pinned.Bottom, 480 - 2 + 5);
    c.HorzPosition = 1;
    const show::TRectI centred = draw(c);
    // The text is the box width minus 2 × 5; centring it gives its left edge as (640 - text width)
    // / 2, which is the box's left plus the inset.
    EXPECT_EQ(centred.Left + 5, (640 - (centred.Right - centred.Left - 10)) / 2);
}

TEST_F(DrawCaptionTest, TransparentCaptionsAndTheRegion) {
    show::TSlideCaption c = caption(QStringLiteral("HI"));
    c.Transparent = true;
    c.Font.Color = 0xFFFFFF;
    c.Font.Size = 40;
    c.Left = 10;
    c.Top = 10;
    QImage canvas(640, 480, QImage::Format_RGB32);
    QRegion letters;
    // Transparent with no border: the region collects glyph shapes, not the box.
    const show::TRectI r = draw(c, &canvas, &letters);
    // Without an outline the letter shapes join the region, not the whole rectangle.
    EXPECT_FALSE(letters.isEmpty());
    EXPECT_TRUE(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top).contains(letters.boundingRect()));
    EXPECT_LT(letters.boundingRect().width() * letters.boundingRect().height(),
              (r.Right - r.Left) * (r.Bottom - r.Top));
    // No background box, so the caption's corner keeps the grey fill.
    EXPECT_EQ(canvas.pixel(r.Left, r.Top), QColor(Qt::gray).rgb()); // no box
    // With an outline: a black halo around the letters, nothing in the region.
    c.BorderWidth = 4;
    QRegion none;
    draw(c, &canvas, &none);
    EXPECT_TRUE(none.isEmpty());
    int black = 0;
    // Counts pure black pixels in the caption's area; more than 50 shows a halo was drawn around
    // the white letters.
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            black += canvas.pixel(x, y) == qRgb(0, 0, 0);
    EXPECT_GT(black, 50);
    // No text: nothing drawn, the empty rectangle.
    EXPECT_EQ(draw(caption(QString())), show::TRectI{});
}

} // namespace
} // namespace lumi::render
