#include "transitions/Fuse.h"

#include "transitions/PixelOps.h"
#include "transitions/Random.h"

#include <cstring>

namespace lumi::transitions {

namespace {
struct Cell {
    quint8 x, y;
};

// The order in which an ordered dither sets the 64 cells: each step as far from the set ones as can be.
constexpr Cell kDitherOrder[64] = {
    {4, 4}, {0, 0}, {4, 0}, {0, 4}, {6, 6}, {2, 2}, {6, 2}, {2, 6}, {6, 4}, {2, 0}, {6, 0}, {2, 4}, {4, 6},
    {0, 2}, {4, 2}, {0, 6}, {5, 7}, {1, 3}, {5, 3}, {1, 7}, {7, 5}, {3, 1}, {7, 1}, {3, 5}, {7, 7}, {3, 3},
    {7, 3}, {3, 7}, {5, 5}, {1, 1}, {5, 1}, {1, 5}, {5, 4}, {1, 0}, {5, 0}, {1, 4}, {7, 6}, {3, 2}, {7, 2},
    {3, 6}, {7, 4}, {3, 0}, {7, 0}, {3, 4}, {5, 6}, {1, 2}, {5, 2}, {1, 6}, {6, 7}, {2, 3}, {6, 3}, {2, 7},
    {4, 5}, {0, 1}, {4, 1}, {0, 5}, {4, 7}, {0, 3}, {4, 3}, {0, 7}, {6, 5}, {2, 1}, {6, 1}, {2, 5},
};

// From the middle outwards, clockwise.
constexpr Cell kSpiralOrder[64] = {
    {4, 3}, {4, 4}, {3, 4}, {3, 3}, {3, 2}, {4, 2}, {5, 2}, {5, 3}, {5, 4}, {5, 5}, {4, 5}, {3, 5}, {2, 5},
    {2, 4}, {2, 3}, {2, 2}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {6, 2}, {6, 3}, {6, 4}, {6, 5}, {6, 6},
    {5, 6}, {4, 6}, {3, 6}, {2, 6}, {1, 6}, {1, 5}, {1, 4}, {1, 3}, {1, 2}, {1, 1}, {1, 0}, {2, 0}, {3, 0},
    {4, 0}, {5, 0}, {6, 0}, {7, 0}, {7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}, {7, 6}, {7, 7}, {6, 7}, {5, 7},
    {4, 7}, {3, 7}, {2, 7}, {1, 7}, {0, 7}, {0, 6}, {0, 5}, {0, 4}, {0, 3}, {0, 2}, {0, 1}, {0, 0},
};

// The reversed style of each style 1..13 (index 0 unused).
constexpr int kReversedStyle[] = {0, 1, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12};

// A line from (x0, 0) one cell down and `dx` across per row, without its end point at row 8: the
// pattern cells of the 45-degree lines of styles 10 to 13.
void addDiagonal(std::vector<QPoint>& cells, int x0, int dx) {
    for (int y = 0; y < 8; ++y) {
        const int x = x0 + dx * y;
        if (x >= 0 && x < 8)
            cells.emplace_back(x, y);
    }
}

// Copies the destination's pixels into the work image wherever the row's new cells lie: bit x of
// `cells` stands for every column x + 8k of the row. Whole rows are copied; otherwise a lane mask
// selects per pixel, eight pixels (one tile) a step.
__attribute__((target_clones("avx2", "default"))) void copyThroughCells(const QRgb* from, QRgb* to, int width,
                                                                        quint8 cells) {
    if (cells == 0xFF) {
        std::memcpy(to, from, size_t(width) * sizeof(QRgb));
        return;
    }
    quint32 lane[8];
    for (int i = 0; i < 8; ++i)
        lane[i] = cells & (1u << i) ? 0xFFFFFFFFu : 0u;
    const int whole = width & ~7;
    for (int x = 0; x < whole; x += 8)
        for (int i = 0; i < 8; ++i)
            to[x + i] = (from[x + i] & lane[i]) | (to[x + i] & ~lane[i]);
    for (int x = whole; x < width; ++x)
        if (lane[x & 7])
            to[x] = from[x];
}
} // namespace

void TFuseTransition::setStyle(int style) {
    if (style >= 0 && style <= kStyleCount)
        m_style = style;
}

int TFuseTransition::effectiveStyleNumber() const {
    const int style = m_style ? m_style : m_randomStyle;
    if (style < 1 || style > kStyleCount)
        return style;
    return effectiveReversed() ? kReversedStyle[style] : style;
}

int TFuseTransition::unitsOf(int style) {
    return style == 1 || style == 8 || style == 9 ? 64 : 8;
}

int TFuseTransition::reversedStyle(int style) {
    return style >= 1 && style <= kStyleCount ? kReversedStyle[style] : style;
}

std::vector<QPoint> TFuseTransition::cellsAt(int style, int unit) {
    std::vector<QPoint> cells;
    if (unit < 1 || unit > unitsOf(style))
        return cells;
    const auto row = [&](int y) {
        for (int x = 0; x < 8; ++x)
            cells.emplace_back(x, y);
    };
    const auto column = [&](int x) {
        for (int y = 0; y < 8; ++y)
            cells.emplace_back(x, y);
    };
    switch (style) {
    case 1:
        cells.emplace_back(kDitherOrder[unit - 1].x, kDitherOrder[unit - 1].y);
        break;
    case 2:
        row(unit - 1);
        break;
    case 3:
        row(8 - unit);
        break;
    case 4:
        column(unit - 1);
        break;
    case 5:
        column(8 - unit);
        break;
    case 6: // the edge of the square (0, 0)-(u - 1, u - 1): down its right side, then left along its foot
        for (int y = 0; y < unit; ++y)
            cells.emplace_back(unit - 1, y);
        for (int x = unit - 2; x >= 0; --x)
            cells.emplace_back(x, unit - 1);
        break;
    case 8:
        cells.emplace_back(kSpiralOrder[unit - 1].x, kSpiralOrder[unit - 1].y);
        break;
    case 10:
        addDiagonal(cells, unit - 8, 1);
        addDiagonal(cells, unit, 1);
        break;
    case 12:
        addDiagonal(cells, unit + 7, -1);
        addDiagonal(cells, unit - 1, -1);
        break;
    case 7:
    case 11:
    case 13: // the style before it, backwards
        return cellsAt(style - 1, 9 - unit);
    case 9:
        return cellsAt(8, 65 - unit);
    default:
        break;
    }
    return cells;
}

int TFuseTransition::Initialize(TTETransitionData& data) {
    TTimedTransitionEffect::Initialize(data);
    if (m_style == 0 && m_randomStyle == 0)
        m_randomStyle = randomBetween(1, kStyleCount);
    m_pattern.fill(0);
    if (data.work && data.source && data.work != data.source)
        copyWhole(*data.source, *data.work);
    return unitsOf(effectiveStyleNumber());
}

void TFuseTransition::Finalize(TTETransitionData& data) {
    // Both passes of a two-pass run draw the same pattern.
    if (!(passCount() == 2 && !secondPass()))
        m_randomStyle = 0;
    TTimedTransitionEffect::Finalize(data);
}

void TFuseTransition::RenderFrame(TTETransitionData& data, int position, int step, int units, int previous) {
    TTimedTransitionEffect::RenderFrame(data, position, step, units, previous);
    const int style = effectiveStyleNumber();
    std::array<quint8, 8> fresh{};
    for (int unit = std::max(previous, 0) + 1; unit <= std::min(position, units); ++unit)
        for (const QPoint& c : cellsAt(style, unit))
            fresh[size_t(c.y())] |= quint8(1u << c.x());
    // Cells set earlier already show the new picture in the work image: only the new ones are copied.
    for (size_t y = 0; y < 8; ++y) {
        fresh[y] &= quint8(~m_pattern[y]);
        m_pattern[y] |= fresh[y];
    }
    const QImage& from = *data.destination;
    QImage& to = *data.work;
    for (int y = 0; y < data.height; ++y)
        if (const quint8 cells = fresh[size_t(y & 7)])
            copyThroughCells(reinterpret_cast<const QRgb*>(from.constScanLine(y)),
                             reinterpret_cast<QRgb*>(to.scanLine(y)), data.width, cells);
    m_updateRect = data.frameRect();
    m_unchangedRect = QRect();
}

} // namespace lumi::transitions
