// Windows metafiles: the records of drawing calls played back into a bitmap. The common records are
// played (window origin and extent, pens, brushes, lines, rectangles, ellipses, polygons, text and
// device-independent bitmaps); others are skipped, as a viewer that does not know them would.
#include "platform/image/ByteReader.h"
#include "platform/image/OwnReaders.h"
#include "platform/image/PictureLimit.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <variant>
#include <vector>

namespace lumi::platform::image {

namespace {

// Plays a Windows metafile into a white picture. decodeMetafile reads the optional placeable
// header for the bounds and units per inch, checks the standard header, and takes the size from
// the first window-extent record if there was no placeable size. A Player then walks the records
// and keeps a GDI-like state: window origin and extent, the selected pen, brush and font, text
// colour, current position, and an object table that create, select and delete records share. Each
// drawing call is charged its covered canvas area against a budget set from the picture size. When
// the budget is spent, play stops and decoding fails.
constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
// The placeable header's units per inch map to pixels at this rate: a 1440-unit-wide window at
// 1440 units per inch gives 96 pixels.
constexpr int ScreenDpi = 96;
// A metafile that claims more records than this is not a picture we want to play.
constexpr int MaxRecords = 1 << 20;
// Pixels all records together may cover (each record's bounds on the canvas), per canvas pixel plus a
// fixed allowance: each record may fill the canvas, so records alone do not bound the work.
constexpr double WorkPerCanvasPixel = 64;
// For an 800 x 600 canvas the budget is 64 x 480000 plus 16777216, about 47.5 million covered
// pixels.
constexpr double WorkAllowance = 1 << 24;

// Reads COLORREF order, with red in the low byte: 0x00FF8040 gives red 0x40, green 0x80, blue
// 0xFF.
QColor colourRef(std::uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

struct Pen {
    QPen pen;
};
struct Brush {
    QBrush brush;
};
struct Font {
    QFont font;
};
using Object = std::variant<std::monostate, Pen, Brush, Font>;

// Hatch brushes of the metafile's brush records, by hatch index.
constexpr Qt::BrushStyle HatchStyles[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern, Qt::BDiagPattern,
                                          Qt::CrossPattern, Qt::DiagCrossPattern};

// Holds the drawing state for one pass over the records. m_bytes must be set before play, because
// record payloads and bitmaps are read from it by absolute position.
class Player {
public:
    bool exhausted() const { return m_workLeft < 0; }
    // A zero-width pen and a white brush are in effect until the metafile selects its own.
    Player(QPainter& painter, QRect window, QSize device) : m_painter(painter), m_window(window), m_device(device) {
        m_pen = QPen(Qt::black, 0);
        m_brush = QBrush(Qt::white);
    }

    // Each record is a 32-bit size in 16-bit words, then a 16-bit function, then parameters. The
    // loop stops at the record cap, at the end of data, or when the work budget runs out.
    void play(ByteReader& r, qsizetype end) {
        m_workLeft =
            WorkAllowance + WorkPerCanvasPixel * double(m_device.width()) * double(m_device.height());
        for (int count = 0; count < MaxRecords && r.position() + 6 <= end && !exhausted(); ++count) {
            const qsizetype start = r.position();
            const std::uint32_t words = r.le32();
            const std::uint16_t function = r.le16();
            // A size under three words cannot hold its own header. A record that reaches past end
            // also stops playback.
            if (r.failed() || words < 3 || std::int64_t(words) * 2 > end - start)
                return;
            // Function zero is the end-of-file record.
            if (function == 0)
                return;
            // Each record gets its own reader, so a short or long parameter read cannot shift the
            // outer reader.
            ByteReader p(*m_bytes, r.position());
            record(function, p, qsizetype(words) * 2 - 6);
            // Jumps by the declared size whatever record consumed, so unknown and skipped records
            // are stepped over intact.
            r.seek(start + qsizetype(words) * 2);
        }
    }

    const QByteArray* m_bytes = nullptr;

private:
    // Maps logical units into device pixels. Example: window (0, 0, 1000 x 500) on a 200 x 100
    // device scales by 0.2, so (500, 250) maps to (100, 50). A zero extent leaves that axis
    // unscaled.
    QPointF map(int x, int y) const {
        const double sx = m_window.width() ? double(m_device.width()) / m_window.width() : 1.0;
        const double sy = m_window.height() ? double(m_device.height()) / m_window.height() : 1.0;
        return {(x - m_window.x()) * sx, (y - m_window.y()) * sy};
    }
    QRectF mapRect(int left, int top, int right, int bottom) const {
        // normalized() keeps the rectangle positive when the window extent is negative or the
        // corners come in reverse order.
        return QRectF(map(left, top), map(right, bottom)).normalized();
    }
    // Object indices are table slots, so a new object takes the lowest slot that DeleteObject has
    // emptied, and is appended only when none is free.
    void store(Object object) {
        for (Object& slot : m_objects)
            if (std::holds_alternative<std::monostate>(slot)) {
                slot = std::move(object);
                return;
            }
        // With the table full, the object is dropped, and later selects of its index find nothing.
        if (m_objects.size() < 65535)
            m_objects.push_back(std::move(object));
    }
    // Out-of-range indices and deleted slots change nothing. Selecting updates only the stored
    // state; prepare hands it to the painter at the next drawing call.
    void select(int index) {
        if (index < 0 || size_t(index) >= m_objects.size())
            return;
        const Object& o = m_objects[size_t(index)];
        if (const auto* pen = std::get_if<Pen>(&o))
            m_pen = pen->pen;
        else if (const auto* brush = std::get_if<Brush>(&o))
            m_brush = brush->brush;
        else if (const auto* font = std::get_if<Font>(&o))
            m_font = font->font;
    }
    void prepare() {
        m_painter.setPen(m_pen);
        m_painter.setBrush(m_brush);
    }
    // Reads count x/y pairs of signed 16-bit values and stops early once the reader fails.
    QPolygonF points(ByteReader& p, int count) {
        QPolygonF polygon;
        for (int i = 0; i < count && !p.failed(); ++i) {
            const int x = p.sle16();
            const int y = p.sle16();
            polygon << map(x, y);
        }
        return polygon;
    }
    void bitmap(ByteReader& p, qsizetype size, bool withSource) {
        // StretchDIB: rop, usage, srcH, srcW, srcY, srcX, dstH, dstW, dstY, dstX, then the DIB.
        // DIBStretchBlt: rop, srcH, srcW, srcY, srcX, dstH, dstW, dstY, dstX, then the DIB.
        const qsizetype begin = p.position();
        // Skips the raster operation.
        p.skip(4);
        if (withSource)
            p.skip(2);
        const int srcH = p.sle16(), srcW = p.sle16(), srcY = p.sle16(), srcX = p.sle16();
        const int dstH = p.sle16(), dstW = p.sle16(), dstY = p.sle16(), dstX = p.sle16();
        // Whatever follows the parameters is the DIB: its header, colour table and bits. Fewer
        // than 40 bytes cannot hold a BITMAPINFOHEADER.
        const qsizetype dibSize = size - (p.position() - begin);
        if (p.failed() || dibSize < 40)
            return;
        const QByteArray dib = m_bytes->mid(p.position(), dibSize);
        // A bitmap file is the DIB behind a 14-byte file header.
        QByteArray file("BM");
        // The file size field counts the 14-byte header plus the DIB.
        const quint32 total = quint32(14 + dib.size());
        ByteReader info(dib);
        const std::uint32_t headerSize = info.le32();
        info.skip(10);
        const int bits = info.le16();
        const std::uint32_t compression = info.le32();
        info.skip(12);
        const std::uint32_t used = info.le32();
        // With no colours-used count, depths up to 8 bits imply a full table: 8 bits gives 256
        // entries, and deeper formats get none.
        const std::uint32_t colours = used ? used : (bits <= 8 ? 1u << bits : 0u);
        // Bit-field masks follow a 40-byte header.
        const quint32 masks = compression == 3 && headerSize == 40 ? 12 : 0;
        // Bits start after the header, the masks and the table. Example: a 40-byte header with 256
        // colours gives 14 + 40 + 1024 = 1078; a 24-bit DIB gives 54. The header and table are
        // capped so the sum stays small.
        const quint32 offset = quint32(14 + std::min<std::uint32_t>(headerSize, 1024) + masks +
                                       4 * std::min<std::uint32_t>(colours, 256));
        // Written little-endian, byte by byte, after "BM".
        for (quint32 v : {total, 0u, offset}) // size, the two reserved words, offset of the bits
            for (int i = 0; i < 4; ++i)
                file.append(char((v >> (8 * i)) & 0xFF));
        file.append(dib);
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "BMP");
        const QSize sz = reader.size();
        // The picture size is read from the header and checked against the picture limit and the
        // work budget before any pixel is decoded.
        if (!sz.isValid() || !pictureSizeAllowed(sz.width(), sz.height()) ||
            !charge(QRectF(QPointF(0, 0), QSizeF(sz))))
            return;
        QImage image;
        if (!reader.read(&image))
            return;
        // The destination is charged too, because a small bitmap can be stretched over the whole
        // canvas.
        const QRectF target = mapRect(dstX, dstY, dstX + dstW, dstY + dstH);
        if (!charge(target))
            return;
        m_painter.drawImage(target, image, QRectF(srcX, srcY, srcW, srcH));
    }
    void record(std::uint16_t function, ByteReader& p, qsizetype size) {
        switch (function) {
        // Parameters come in reverse order, so y is read before x.
        case 0x020B: { // SetWindowOrg(y, x)
            const int y = p.sle16();
            m_window.moveTo(p.sle16(), y);
            break;
        }
        // Also read by decodeMetafile for the picture size when there is no placeable header.
        case 0x020C: { // SetWindowExt(y, x)
            const int h = p.sle16();
            m_window.setSize(QSize(p.sle16(), h));
            break;
        }
        case 0x0209: // SetTextColor
            m_textColour = colourRef(p.le32());
            break;
        // Style 5 is a null pen. Width zero becomes a cosmetic one-pixel pen at any scale, and a
        // negative width counts by its absolute value.
        case 0x02FA: { // CreatePenIndirect: style, width (x, y), colour
            const int style = p.le16();
            const int width = p.sle16();
            p.skip(2);
            QPen pen(colourRef(p.le32()), std::abs(width));
            if ((style & 0x0F) == 5)
                pen = QPen(Qt::NoPen);
            pen.setCosmetic(width == 0);
            store(Pen{pen});
            break;
        }
        // Style 1 is a hollow brush, and style 2 a hatch whose index selects from HatchStyles. An
        // unknown hatch or style falls back to a solid brush in the given colour.
        case 0x02FC: { // CreateBrushIndirect: style, colour, hatch
            const int style = p.le16();
            const QColor colour = colourRef(p.le32());
            const int hatch = p.le16();
            QBrush brush(colour);
            if (style == 1)
                brush = QBrush(Qt::NoBrush);
            else if (style == 2 && hatch >= 0 && hatch < int(std::size(HatchStyles)))
                brush = QBrush(colour, HatchStyles[hatch]);
            store(Brush{brush});
            break;
        }
        case 0x02FB: { // CreateFontIndirect: height, width, escapement, orientation, weight, italic...
            const int height = p.sle16();
            // Skips width, escapement and orientation.
            p.skip(6);
            const int weight = p.sle16();
            const bool italic = p.u8();
            const bool underline = p.u8();
            const bool strike = p.u8();
            // Skips charset, precisions, quality and pitch before the face name, which ends at a
            // zero byte or after 32 bytes.
            p.skip(5);
            QByteArray face;
            for (int i = 0; i < 32 && !p.failed(); ++i) {
                const char c = char(p.u8());
                if (!c)
                    break;
                face.append(c);
            }
            QFont font(QString::fromLatin1(face));
            // Height is in logical units and scales by the device-to-window ratio, with at least
            // one pixel. Example: height -12, window height 1440, device 96: 12 x 96 / 1440 = 0.8,
            // which rounds to 1.
            const double scale = m_window.height() ? double(m_device.height()) / std::abs(m_window.height()) : 1.0;
            font.setPixelSize(std::max(1, int(std::lround(std::abs(height) * scale))));
            // Weights of 600 and above are bold.
            font.setBold(weight >= 600);
            font.setItalic(italic);
            font.setUnderline(underline);
            font.setStrikeOut(strike);
            store(Font{font});
            break;
        }
        case 0x012D: // SelectObject
            select(p.le16());
            break;
        case 0x01F0: { // DeleteObject
            const int index = p.le16();
            // The slot is emptied rather than erased, so the indices of the other objects stay the
            // same.
            if (index >= 0 && size_t(index) < m_objects.size())
                m_objects[size_t(index)] = std::monostate{};
            break;
        }
        case 0x0214: { // MoveTo(y, x)
            const int y = p.sle16();
            m_position = map(p.sle16(), y);
            break;
        }
        case 0x0213: { // LineTo(y, x)
            const int y = p.sle16();
            const QPointF to = map(p.sle16(), y);
            prepare();
            // The current position moves even when the budget refuses the line.
            if (charge(QRectF(m_position, to).normalized()))
                m_painter.drawLine(m_position, to);
            m_position = to;
            break;
        }
        // Both records share the bottom, right, top, left parameter order and the same charge.
        case 0x041B:   // Rectangle(bottom, right, top, left)
        case 0x0418: { // Ellipse
            const int bottom = p.sle16(), right = p.sle16(), top = p.sle16(), left = p.sle16();
            prepare();
            const QRectF rect = mapRect(left, top, right, bottom);
            if (!charge(rect))
                break;
            if (function == 0x041B)
                m_painter.drawRect(rect);
            else
                m_painter.drawEllipse(rect);
            break;
        }
        case 0x0324:   // Polygon
        case 0x0325: { // Polyline
            const int count = p.le16();
            // Each point takes four bytes after the two-byte count, so a count the record cannot
            // hold is skipped.
            if (count * 4 > size - 2)
                break;
            const QPolygonF polygon = points(p, count);
            prepare();
            if (!charge(polygon.boundingRect()))
                break;
            if (function == 0x0324)
                m_painter.drawPolygon(polygon);
            else
                m_painter.drawPolyline(polygon);
            break;
        }
        case 0x0538: { // PolyPolygon: count, counts, points
            const int polygons = p.le16();
            // The per-polygon counts must fit in the record. All polygons become one path with a
            // single charge on its bounds.
            if (polygons * 2 > size - 2)
                break;
            std::vector<int> counts;
            for (int i = 0; i < polygons; ++i)
                counts.push_back(p.le16());
            QPainterPath path;
            for (int c : counts)
                path.addPolygon(points(p, c));
            prepare();
            if (charge(path.boundingRect()))
                m_painter.drawPath(path);
            break;
        }
        case 0x0521: { // TextOut: length, text (padded to words), y, x
            const int length = p.le16();
            // The length word, y and x take six bytes beside the text.
            if (length <= 0 || length > size - 6)
                break;
            const QByteArray text = m_bytes->mid(p.position(), length);
            // Text is padded to whole words: a length of 5 skips 6 bytes.
            p.skip((length + 1) & ~1);
            const int y = p.sle16();
            const QPointF at = map(p.sle16(), y);
            m_painter.setFont(m_font);
            // The text colour replaces the pen, so the next shape call's prepare must set the pen
            // again.
            m_painter.setPen(m_textColour);
            const QFontMetricsF metrics(m_font);
            // The charge covers the advance width by the line height from the reference point.
            // Drawing adds the ascent, because the record's y is the top of the text, not its
            // baseline.
            if (charge(QRectF(
                    at, QSizeF(metrics.horizontalAdvance(QString::fromLatin1(text)), metrics.height()))))
                m_painter.drawText(at + QPointF(0, metrics.ascent()), QString::fromLatin1(text));
            break;
        }
        case 0x0F43: // StretchDIB
            bitmap(p, size, true);
            break;
        case 0x0B41: // DIBStretchBlt
            bitmap(p, size, false);
            break;
        default:
            break;
        }
    }

    // Takes the canvas pixels a drawing call covers (at least one, plus the pen) from what is left;
    // false, drawing nothing more, once it is spent.
    bool charge(const QRectF& bounds) {
        // The bounds grow by the pen width, at least one pixel, on each side. The painter's
        // transform applies, and the result is clipped to the canvas. Example: a 10 x 10 rectangle
        // with a 1-pixel pen costs 12 x 12 + 1 = 145.
        const double pen = std::max(1.0, m_pen.widthF());
        const QRectF covered = m_painter.transform()
                                   .mapRect(bounds.normalized().adjusted(-pen, -pen, pen, pen))
                                   .intersected(QRectF(QPointF(0, 0), QSizeF(m_device)));
        // The extra one charges even fully clipped calls, so a flood of off-canvas records still
        // drains the budget.
        m_workLeft -= 1 + std::max(0.0, covered.width()) * std::max(0.0, covered.height());
        return !exhausted();
    }

    QPainter& m_painter;
    double m_workLeft = 0;
    QRect m_window;
    QSize m_device;
    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
    QColor m_textColour = Qt::black;
    QPointF m_position;
    std::vector<Object> m_objects;
};

} // namespace

Decoded decodeMetafile(const QByteArray& bytes) {
    ByteReader r(bytes);
    QRect window;
    QSize device;
    // The placeable header carries the bounds and units per inch. Without its key, the standard
    // header starts at byte zero.
    if (r.le32() == PlaceableKey) {
        r.skip(2);
        const int left = r.sle16(), top = r.sle16(), right = r.sle16(), bottom = r.sle16();
        const int inch = r.le16();
        r.skip(6);
        // The right and bottom bounds are exclusive.
        window = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).normalized();
        if (inch > 0)
            device = QSize(int(std::int64_t(window.width()) * ScreenDpi / inch),
                           int(std::int64_t(window.height()) * ScreenDpi / inch));
    } else {
        r.seek(0);
    }
    const qsizetype headerAt = r.position();
    const int type = r.le16();
    const int headerWords = r.le16();
    // The standard header has type 1 or 2 and a header size of 9 words, that is 18 bytes. The
    // records start after it.
    if (r.failed() || (type != 1 && type != 2) || headerWords != 9)
        return Decoded::failure(QStringLiteral("not a Windows metafile"));
    r.seek(headerAt + 18);
    // Also taken when the placeable header gave zero units per inch or empty bounds.
    if (!device.isValid() || device.isEmpty()) {
        // Without the placeable header the size comes from the first window extent.
        ByteReader scan(bytes, r.position());
        for (int i = 0; i < MaxRecords && scan.remaining() >= 6; ++i) {
            const qsizetype start = scan.position();
            const std::uint32_t words = scan.le32();
            const std::uint16_t function = scan.le16();
            if (scan.failed() || words < 3 || function == 0)
                break;
            if (function == 0x020C) {
                const int h = scan.sle16();
                const int w = scan.sle16();
                // A negative extent still gives a positive picture size. The signed extent is kept
                // in the window, so map flips that axis.
                device = QSize(std::abs(w), std::abs(h));
                window = QRect(0, 0, w, h);
                break;
            }
            scan.seek(start + qsizetype(words) * 2);
        }
    }
    // A missing size stays invalid and is refused here along with oversized ones.
    auto image = allocateImage(device.width(), device.height());
    if (!image)
        return Decoded::failure(QStringLiteral("The metafile's picture size is missing or too large"));
    // A fresh bitmap is white paper under the drawing.
    image->fill(Qt::white);
    QPainter painter(&*image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    Player player(painter, window, device);
    player.m_bytes = &bytes;
    player.play(r, bytes.size());
    // The painter is ended before the picture is copied out.
    painter.end();
    // A picture drawn only in part because the budget ran out is not returned.
    if (player.exhausted())
        return Decoded::failure(QStringLiteral("The metafile takes too much work to draw"));
    return {*image, {}};
}

} // namespace lumi::platform::image
