/*
 * Paints one cell of a slide list: a raised frame filling the cell, a sunken frame around the
 * thumbnail area, then the picture, a spacer hatch or the slide's background, the name label, the
 * slide number and the sound marks. Small helpers reproduce the platform's point-to-pixel font
 * sizes, end-exclusive lines and top-left text placement. Changes of clip, pen and brush are made
 * between save and restore, but the font set for text stays on the painter.
 */
#include "render/ThumbnailCell.h"

#include "gfx/Hatch.h"
#include "platform/Display.h"
#include "platform/image/PictureLimit.h"
#include "render/BackgroundPaint.h"
#include "show/SlideShow.h"

#include <QFontMetrics>
#include <cmath>

namespace lumi::render {

namespace {

// A font at a point size as the platform sizes it: a whole number of pixels for the character height.
QFont pointFont(const QString& family, int points) {
    QFont font(family);
    // Points become pixels at the display's logical dpi: 8 points at 96 dpi is 10.67, rounded to
    // 11 pixels.
    font.setPixelSize(int(std::lround(double(points) * platform::currentDisplay().logicalDpi / 72.0)));
    return font;
}

// The platform's line drawing: from `from` to `to`, the end point left out. Lines here are
// horizontal or vertical only.
void lineTo(QPainter& p, QPoint& at, QPoint to, const QColor& colour) {
    const int dx = (to.x() > at.x()) - (to.x() < at.x());
    const int dy = (to.y() > at.y()) - (to.y() < at.y());
    for (QPoint q = at; q != to; q += QPoint(dx, dy))
        p.fillRect(QRect(q, QSize(1, 1)), colour);
    // The walk stops before `to` and leaves `at` there, so consecutive calls draw each corner
    // once, as the first pixel of the next line.
    at = to;
}

// Text drawn with its cell's top-left at `topLeft`, as the platform's text output places it.
void textOut(QPainter& p, QPoint topLeft, const QString& text, const QFont& font) {
    p.setFont(font);
    // drawText places the baseline, so the ascent is added to put the top of the text cell at
    // topLeft.
    p.drawText(QPoint(topLeft.x(), topLeft.y() + QFontMetrics(font).ascent()), text);
}

} // namespace

QString fitLabel(const QString& label, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(label) <= width)
        return label;
    QString kept = label;
    // One character comes off at a time until the text with the dots fits. When even the dots are
    // too wide, the result is the dots alone.
    while (!kept.isEmpty() && metrics.horizontalAdvance(kept + QStringLiteral("...")) > width)
        kept.chop(1);
    return kept + QStringLiteral("...");
}

void DrawThumbnailCell(QPainter& canvas, show::TSlide& slide, int index, const show::TStyleSheet& styleSheet,
                       bool selected, const show::TRectI& cell, const QPalette& palette) {
    // T is the side of the thumbnail box, 60 when the slide has no show. Without a thumbnail the
    // image area is T by T.
    const int T = slide.Show ? slide.Show->ThumbnailSize : 60;
    QImage thumbnail;
    int w = T, h = T;
    if (slide.ThumbnailIndex >= 0) {
        slide.GetThumbnail(thumbnail);
        w = thumbnail.width();
        h = thumbnail.height();
    }
    // The image is centred across the cell and within the top T + 10 pixels. With Left 0, Right
    // 100, w 60, T 60 and h 45, x is 20 and y is Top + 12.
    const int x = cell.Left + (cell.Right - cell.Left - w) / 2;
    const int y = cell.Top + (T + 10 - h) / 2;
    const QRect image(x, y, w, h); // inclusive corners (x, y) and (x + w - 1, y + h - 1)
    // Cell edges are exclusive but QRect corners are inclusive, hence the extra -1 on the right
    // and bottom.
    const QRect name(QPoint(cell.Left + 6, cell.Top + T + 6), QPoint(cell.Right - 6 - 1, cell.Bottom - 6 - 1));
    const int fl = cell.Left + 2, ft = cell.Top + 2, fr = cell.Right - 4, fb = cell.Bottom - 4;

    canvas.save();
    canvas.fillRect(QRect(QPoint(fl, ft), QPoint(fr - 1, fb - 1)), canvas.brush());
    const QColor light = selected ? palette.color(QPalette::Light) : palette.color(QPalette::Midlight);
    const QColor shadow = palette.color(QPalette::Dark);
    // The raised frame runs one pixel outside the fill, light on the left and top and shadow on
    // the right and bottom. Selection brightens only the light sides.
    QPoint at(fl - 1, fb + 1);
    lineTo(canvas, at, {fl - 1, ft - 1}, light);
    lineTo(canvas, at, {fr + 1, ft - 1}, light);
    lineTo(canvas, at, {fr + 1, fb + 1}, shadow);
    lineTo(canvas, at, {fl - 1, fb + 1}, shadow);
    const int il = image.left(), it = image.top(), ir = image.left() + w - 1, ib = image.top() + h - 1;
    // The image frame reverses this, black on the left and top and light on the right and bottom,
    // so the thumbnail looks sunken.
    at = {il - 1, ib + 1};
    lineTo(canvas, at, {il - 1, it - 1}, Qt::black);
    lineTo(canvas, at, {ir + 1, it - 1}, Qt::black);
    lineTo(canvas, at, {ir + 1, ib + 1}, light);
    lineTo(canvas, at, {il - 1, ib + 1}, light);
    canvas.restore();

    QString label;
    // Slides with a picture file show the stored thumbnail and the lower-cased file name. Other
    // slides are prepared through the style sheet so that their background can be drawn.
    if (!slide.FileNamePart().isEmpty()) {
        if (!thumbnail.isNull())
            canvas.drawImage(image.topLeft(), thumbnail);
        label = slide.FileNamePart();
    } else {
        show::TSlide working(slide.Show);
        working.PrepareForDisplay(slide, styleSheet);
        if (slide.Spacer) {
            label = QStringLiteral("(spacer)");
            // White hatching over what is there (lines only, aligned to the canvas), in a black outline.
            QImage lines(w, h, QImage::Format_ARGB32);
            lines.fill(Qt::transparent);
            for (int py = 0; py < h; ++py)
                for (int px = 0; px < w; ++px)
                    if (gfx::onHatchLine(gfx::Hatch::BackwardDiagonal, il + px, it + py))
                        lines.setPixel(px, py, qRgb(255, 255, 255));
            canvas.drawImage(image.topLeft(), lines);
            canvas.save();
            canvas.setPen(Qt::black);
            canvas.setBrush(Qt::NoBrush);
            canvas.drawRect(image.adjusted(0, 0, -1, -1));
            canvas.restore();
        } else {
            label = QStringLiteral("(blank)");
            // If the bitmap cannot be allocated, the area stays as the fill left it, and the label
            // is still drawn.
            if (auto background = platform::image::allocateImage(w, h)) {
                try {
                    PaintBackground(working.Background, *background, w, h);
                    canvas.drawImage(image.topLeft(), *background);
                } catch (const std::exception&) {
                    // A cell is never worth an error: an unreadable texture leaves it empty.
                }
            }
        }
    }

    const QFont arial = pointFont(QStringLiteral("Arial"), 8);
    const QFontMetrics metrics(arial);
    const QString fitted = fitLabel(label, metrics, name.width());
    canvas.save();
    canvas.setClipRect(name);
    textOut(canvas, {name.left() + (name.width() - metrics.horizontalAdvance(fitted)) / 2, name.top()}, fitted, arial);
    canvas.restore();

    // The number line starts one text line plus 2 pixels below the top of the name.
    const QRect numberRect(QPoint(cell.Left + 6, cell.Top + T + 8 + metrics.height()),
                           QPoint(cell.Right - 6 - 1, cell.Bottom - 4 - 1));
    const QString number = QString::number(index + 1);
    canvas.save();
    canvas.setClipRect(numberRect);
    textOut(canvas, numberRect.topLeft(), number, arial);
    canvas.restore();

    const bool fore = slide.ForeSound.Play_Sound;
    const bool back = slide.BackSound.Play_Sound;
    if (fore || back) {
        // The sound mark follows the number after two spaces and is raised 4 pixels for its larger
        // font. It is followed by A for a foreground sound and B for a background sound.
        int mx = numberRect.left() + metrics.horizontalAdvance(number + QStringLiteral("  "));
        const QFont symbol = pointFont(QStringLiteral("DejaVu Sans"), 12);
        textOut(canvas, {mx, numberRect.top() - 4}, SoundMark, symbol);
        mx += QFontMetrics(symbol).horizontalAdvance(SoundMark);
        if (fore) {
            textOut(canvas, {mx, numberRect.top() - 2}, QStringLiteral("A"), arial);
            mx += metrics.horizontalAdvance(u'A');
        }
        if (back)
            textOut(canvas, {mx, numberRect.top() - 2}, QStringLiteral("B"), arial);
    }
}

} // namespace lumi::render
