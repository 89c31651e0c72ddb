#include "transitions/ScaledCopy.h"

#include "transitions/PixelOps.h"

#include <cstring>
#include <vector>

namespace lumi::transitions {

namespace {
// The source index whose cell holds the centre of target cell `i` of `targetLength`.
int sampleOf(qint64 i, qint64 sourceLength, qint64 targetLength) {
    return int(((2 * i + 1) * sourceLength) / (2 * targetLength));
}
} // namespace

void scaleInto(const QImage& from, QImage& to, const QRect& area) {
    if (from.isNull() || area.isEmpty()) return;
    const QRect shown = area & to.rect();
    if (shown.isEmpty()) return;
    const int fw = from.width(), fh = from.height(), aw = area.width(), ah = area.height();
    std::vector<int> columns(size_t(shown.width()));
    for (int x = shown.left(); x <= shown.right(); ++x)
        columns[size_t(x - shown.left())] = sampleOf(x - area.left(), fw, aw);
    // A picture scaled by a factor near 1 takes long runs of neighbouring source pixels: those go
    // as block copies. Far from 1 the runs are single pixels, which a plain gather does best.
    struct Run {
        int to, from, length;
    };
    std::vector<Run> runs;
    for (int i = 0, n = shown.width(); i < n;) {
        int j = i + 1;
        while (j < n && columns[size_t(j)] == columns[size_t(j) - 1] + 1)
            ++j;
        runs.push_back({i, columns[size_t(i)], j - i});
        i = j;
    }
    const bool byRuns = runs.size() * 4 <= size_t(shown.width());
    const bool sameWidth = fw == aw;
    const size_t rowBytes = size_t(shown.width()) * 4;
    int previousSource = -1;
    const QRgb* previousRow = nullptr;
    for (int y = shown.top(); y <= shown.bottom(); ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(to.scanLine(y)) + shown.left();
        const int sy = sampleOf(y - area.top(), fh, ah);
        if (sy == previousSource && previousRow) {
            // A repeated source line is the row just written.
            std::memcpy(out, previousRow, rowBytes);
            continue;
        }
        const QRgb* in = reinterpret_cast<const QRgb*>(from.constScanLine(sy));
        if (sameWidth) {
            std::memcpy(out, in + (shown.left() - area.left()), rowBytes);
        } else if (byRuns) {
            for (const Run& r : runs) {
                QRgb* o = out + r.to;
                const QRgb* i = in + r.from;
                if (r.length >= 16) {
                    std::memcpy(o, i, size_t(r.length) * 4);
                } else {
                    for (int k = 0; k < r.length; ++k)
                        o[k] = i[k];
                }
            }
        } else {
            const int* column = columns.data();
            for (int i = 0, n = shown.width(); i < n; ++i)
                out[i] = in[column[i]];
        }
        previousSource = sy;
        previousRow = out;
    }
}

void scrollWithin(QImage& image, const QRect& dst, const QPoint& delta) {
    const QRect to = dst & image.rect() & image.rect().translated(delta);
    if (to.isEmpty() || delta.isNull()) return;
    const size_t bytes = size_t(to.width()) * 4;
    const auto moveRow = [&](int y) {
        uchar* out = image.scanLine(y) + size_t(to.left()) * 4;
        const uchar* in = image.constScanLine(y - delta.y()) + qsizetype(to.left() - delta.x()) * 4;
        std::memmove(out, in, bytes);
    };
    // Rows that move down are copied from the bottom up so that no source row is overwritten first.
    if (delta.y() > 0)
        for (int y = to.bottom(); y >= to.top(); --y)
            moveRow(y);
    else
        for (int y = to.top(); y <= to.bottom(); ++y)
            moveRow(y);
}

void drawPlaced(const QImage& picture, const QPoint& offset, QImage& to, const QRect& area) {
    const QRect shown = area & to.rect();
    if (!shown.isEmpty()) copyRect(picture, shown.translated(-offset), to, shown.topLeft());
}

} // namespace lumi::transitions
