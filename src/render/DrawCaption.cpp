#include "render/DrawCaption.h"

#include "gfx/Geometry.h"
#include "platform/Display.h"
#include "render/Colors.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTextLayout>
#include <cmath>

namespace lumi::render {

namespace {

// One laid-out line: its text and where its baseline starts inside the text rectangle.
struct Line {
    QString text;
    QPointF origin;
};

struct Layout {
    std::vector<Line> lines;
    int height = 0;
};

// Line breaks of the platform's text drawing: CR LF, CR or LF; a single-line caption shows none.
QString forLayout(const QString& text, bool singleLine) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    if (singleLine)
        t.remove(u'\n');
    for (QChar& c : t)
        if (c == u'\n')
            c = QChar::LineSeparator;
    return t;
}

// Word-wrapped lines in width `width` with the font's line spacing (external leading included).
Layout layOut(const QString& text, const QFont& font, int width, bool singleLine, int alignment) {
    Layout result;
    const QFontMetrics metrics(font);
    QTextLayout layout(forLayout(text, singleLine), font);
    QTextOption option;
    option.setWrapMode(singleLine ? QTextOption::NoWrap : QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    int y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // Integer widths are rounded; a line measured at exactly the width must still fit.
        line.setLineWidth(width + 0.99);
        QString lineText = layout.text().mid(line.textStart(), line.textLength());
        while (!lineText.isEmpty() && (lineText.back().isSpace() || lineText.back() == QChar::LineSeparator))
            lineText.chop(1);
        const int lineWidth = TextWidth(lineText, font);
        int x = 0;
        if (alignment == 1)
            x = (width - lineWidth) / 2;
        else if (alignment == 2)
            x = width - lineWidth;
        result.lines.push_back({lineText, QPointF(x, y + metrics.ascent())});
        y += metrics.lineSpacing();
    }
    layout.endLayout();
    result.height = y;
    return result;
}

// Widths of the runs ending at each space or carriage return of the text with a space appended.
int widestRun(const QString& text, const QFont& font, bool singleLine) {
    const QString scanned = text + u' ';
    int widest = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < scanned.size(); ++i) {
        if (scanned[i] != u' ' && scanned[i] != u'\r')
            continue;
        QString run = scanned.mid(start, i - start);
        run.remove(u'\r');
        run.remove(u'\n');
        widest = std::max(widest, TextWidth(run, font));
        if (!singleLine)
            start = i + 1;
    }
    return widest;
}

QRect qrectFromEdges(const show::TRectI& r) { return gfx::rectFromEdges(r.Left, r.Top, r.Right, r.Bottom); }

// A region of the path's inside; holes of letters cancel by parity.
QRegion regionOfPath(const QPainterPath& path) {
    QRegion region;
    for (const QPolygonF& polygon : path.toSubpathPolygons())
        region ^= QRegion(polygon.toPolygon(), Qt::OddEvenFill);
    return region;
}

} // namespace

QFont captionFont(const show::TFont& font, long double scale) {
    QFont f(font.Name);
    // The character height the platform gives a point size, then the output's factor (truncated).
    const int dpi = platform::currentDisplay().logicalDpi;
    const int designHeight = int(std::lround(double(font.Size) * dpi / 72.0));
    f.setPixelSize(std::max(1, std::abs(gfx::TruncToInt(-designHeight * scale))));
    f.setBold(show::inSet(font.Style, show::fsBold));
    f.setItalic(show::inSet(font.Style, show::fsItalic));
    f.setUnderline(show::inSet(font.Style, show::fsUnderline));
    f.setStrikeOut(show::inSet(font.Style, show::fsStrikeOut));
    return f;
}

int TextWidth(const QString& text, const QFont& font) {
    // Measured by the engine that breaks the lines, so that text measured at w fits on one line in w
    // (the font metrics' advances ignore the kerning and shaping the layout applies).
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    qreal width = 0;
    if (line.isValid()) {
        line.setLineWidth(1e6);
        width = line.naturalTextWidth();
    }
    layout.endLayout();
    return int(std::ceil(width));
}

int NaturalWidth(const show::TSlideCaption& caption, const QString& text, const QFont& font) {
    QString oneLine = text;
    oneLine.remove(u'\r');
    oneLine.remove(u'\n');
    const int textWidth = TextWidth(oneLine, font);
    if (textWidth < caption.Width || caption.SingleLine)
        return textWidth;
    // Less than one "W" too wide: keep it on one line.
    if (TextWidth(QStringLiteral("W"), font) > textWidth - caption.Width)
        return textWidth;
    return caption.Width;
}

show::TRectI DrawCaption(const show::TSlideCaption& caption, const show::TSlide& slide, int slideNumber,
                         const CaptionDrawing& how) {
    const QString raw = CaptionText(caption);
    if (raw.isEmpty())
        return {};
    const FieldContext context = how.fields ? *how.fields : FieldContext::current();
    const QString text = ExpandFields(raw, slide, slideNumber, context);
    const QFont font = captionFont(caption.Font, how.fontScale);

    const int bw = std::max(NaturalWidth(caption, text, font), widestRun(text, font, caption.SingleLine));
    const int p = caption.BorderWidth >= 1 ? caption.BorderWidth / 2 + 2 : 0;
    const Layout layout = layOut(text, font, bw, caption.SingleLine, caption.Alignment);
    const int th = layout.height;

    int top = caption.Top + p;
    int left = caption.Left + p;
    if (top + th > how.height)
        top = how.height - th + p;
    if (!caption.SingleLine && left + bw > how.width)
        left = how.width - bw + p;
    switch (caption.HorzPosition) {
    case 1: left = (how.width - bw) / 2; break;
    case 2: left = 2; break;
    case 3: left = how.width - bw - 2; break;
    default: break;
    }
    switch (caption.VertPosition) {
    case 1: top = (how.height - th) / 2; break;
    case 2: top = 2; break;
    case 3: top = how.height - th - 2; break;
    default: break;
    }
    show::TRectI result{left, top, left + bw, top + th};

    QPainter* painter = how.painter;
    if (!caption.Transparent && painter)
        painter->fillRect(qrectFromEdges({left - p, top - p, left + bw + p, top + th + p}),
                          colorFromTColor(caption.BackgroundColor));
    if (caption.Transparent) {
        QPainterPath path;
        for (const Line& line : layout.lines)
            path.addText(line.origin + QPointF(left, top), font, line.text);
        if (caption.BorderWidth >= 1) {
            if (painter) {
                // Widen the letters by the pen, then stroke that outline with the pen: a black halo.
                QPainterPathStroker stroker(QPen(Qt::black, caption.BorderWidth));
                const QPainterPath widened = stroker.createStroke(path);
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing, true);
                painter->strokePath(widened, QPen(Qt::black, caption.BorderWidth));
                painter->restore();
            }
        } else if (how.region) {
            *how.region |= regionOfPath(path);
        }
    }
    if (painter) {
        painter->save();
        painter->setFont(font);
        painter->setPen(colorFromTColor(caption.Font.Color));
        for (const Line& line : layout.lines)
            painter->drawText(line.origin + QPointF(left, top), line.text);
        painter->restore();
    }
    if (!caption.Transparent && caption.BorderWidth >= 1) {
        result = {result.Left - p, result.Top - p, result.Right + p, result.Bottom + p};
        if (painter) {
            painter->save();
            QPen pen(colorFromTColor(caption.BorderColor), caption.BorderWidth);
            pen.setJoinStyle(Qt::MiterJoin);
            pen.setCapStyle(Qt::SquareCap);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            const QPointF corners[] = {{qreal(result.Left), qreal(result.Top)}, {qreal(result.Right), qreal(result.Top)},
                                       {qreal(result.Right), qreal(result.Bottom)}, {qreal(result.Left), qreal(result.Bottom)},
                                       {qreal(result.Left), qreal(result.Top)}};
            painter->drawPolyline(corners, 5);
            painter->restore();
        }
    }
    if (!caption.Transparent && how.region)
        *how.region |= qrectFromEdges(result);
    return result;
}

} // namespace lumi::render
