#include "transitions/ScaledCopy.h"

#include "transitions/PixelOps.h"

#include <cstring>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace lumi::transitions {

namespace {
// The source index whose cell holds the centre of target cell `i` of `targetLength`.
int sampleOf(qint64 i, qint64 sourceLength, qint64 targetLength) {
    return int(((2 * i + 1) * sourceLength) / (2 * targetLength));
}

// How one row is sampled: the source column of every target column, and the same as runs of
// neighbouring source pixels and as groups of eight target pixels taken from sixteen source pixels.
struct RowPlan {
    std::vector<int> columns;
    struct Run {
        int to, from, length;
    };
    std::vector<Run> runs;
    struct Group {
        int base;       // the first of the sixteen source pixels; -1: the group is taken pixel by pixel
        qint32 pick[8]; // which of them each target pixel takes
    };
    std::vector<Group> groups;
};

RowPlan planRow(int sourceWidth, int areaLeft, int areaWidth, int shownLeft, int shownWidth) {
    RowPlan plan;
    plan.columns.resize(size_t(shownWidth));
    for (int i = 0; i < shownWidth; ++i)
        plan.columns[size_t(i)] = sampleOf(shownLeft + i - areaLeft, sourceWidth, areaWidth);
    for (int i = 0; i < shownWidth;) {
        int j = i + 1;
        while (j < shownWidth && plan.columns[size_t(j)] == plan.columns[size_t(j) - 1] + 1)
            ++j;
        plan.runs.push_back({i, plan.columns[size_t(i)], j - i});
        i = j;
    }
    for (int i = 0; i + 8 <= shownWidth; i += 8) {
        RowPlan::Group g;
        g.base = plan.columns[size_t(i)];
        if (plan.columns[size_t(i) + 7] - g.base >= 16 || g.base + 16 > sourceWidth)
            g.base = -1;
        for (int k = 0; k < 8; ++k)
            g.pick[k] = g.base < 0 ? 0 : plan.columns[size_t(i + k)] - g.base;
        plan.groups.push_back(g);
    }
    return plan;
}

void gatherRow(const QRgb* in, QRgb* out, const int* columns, int count) {
    for (int i = 0; i < count; ++i)
        out[i] = in[columns[i]];
}

void copyRuns(const QRgb* in, QRgb* out, const std::vector<RowPlan::Run>& runs) {
    for (const RowPlan::Run& r : runs) {
        if (r.length >= 16) {
            std::memcpy(out + r.to, in + r.from, size_t(r.length) * 4);
        } else {
            for (int k = 0; k < r.length; ++k)
                out[r.to + k] = in[r.from + k];
        }
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// Eight target pixels a step, each group picked out of sixteen neighbouring source pixels by two
// permutes and a blend: shrinking by less than half keeps every group within sixteen.
__attribute__((target("avx2"))) void permuteRow(const QRgb* in, QRgb* out, const RowPlan& plan) {
    const __m256i seven = _mm256_set1_epi32(7);
    size_t i = 0;
    for (const RowPlan::Group& g : plan.groups) {
        if (g.base < 0) {
            gatherRow(in, out + i, plan.columns.data() + i, 8);
        } else {
            const __m256i pick = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(g.pick));
            const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + g.base));
            const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + g.base + 8));
            const __m256i fromHi = _mm256_cmpgt_epi32(pick, seven);
            const __m256i r = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(lo, pick),
                                                 _mm256_permutevar8x32_epi32(hi, pick), fromHi);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), r);
        }
        i += 8;
    }
    gatherRow(in, out + i, plan.columns.data() + i, int(plan.columns.size() - i));
}

bool hasAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#endif
} // namespace

void scaleInto(const QImage& from, QImage& to, const QRect& area) {
    if (from.isNull() || area.isEmpty())
        return;
    const QRect shown = area & to.rect();
    if (shown.isEmpty())
        return;
    const int fw = from.width(), fh = from.height(), aw = area.width(), ah = area.height();
    const RowPlan plan = planRow(fw, area.left(), aw, shown.left(), shown.width());
    // A picture shrunk by a factor near 1 takes long runs of neighbouring source pixels: those go as
    // block copies. Far from 1 the runs are single pixels, which a plain gather does best.
    const bool byRuns = plan.runs.size() * 4 <= size_t(shown.width());
    bool byGroups = false;
#if defined(__x86_64__) && defined(__GNUC__)
    byGroups = hasAvx2() && !byRuns && fw > aw && 2 * aw >= fw;
#endif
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
        if (sameWidth)
            std::memcpy(out, in + (shown.left() - area.left()), rowBytes);
        else if (byRuns)
            copyRuns(in, out, plan.runs);
#if defined(__x86_64__) && defined(__GNUC__)
        else if (byGroups)
            permuteRow(in, out, plan);
#endif
        else
            gatherRow(in, out, plan.columns.data(), shown.width());
        previousSource = sy;
        previousRow = out;
    }
}

void scrollWithin(QImage& image, const QRect& dst, const QPoint& delta) {
    const QRect to = dst & image.rect() & image.rect().translated(delta);
    if (to.isEmpty() || delta.isNull())
        return;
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
    if (!shown.isEmpty())
        copyRect(picture, shown.translated(-offset), to, shown.topLeft());
}

} // namespace lumi::transitions
