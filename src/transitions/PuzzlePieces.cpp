/*
 * Builds jigsaw-shaped masks for the blocks of a grid, as row spans added to a MaskShape. The
 * constructor sizes the round knob from the smallest cell. spansFor keys each piece by block size,
 * orientation and the sides that lie on the frame's edge. It calls makeSpans only the first time a
 * key appears, so equal blocks share one cached span list. addPiece then shifts that list to the
 * block's place in the frame.
 */
#include "transitions/PuzzlePieces.h"

#include <cmath>

namespace lumi::transitions {

namespace {
enum Side { kTop = 1, kBottom = 2, kLeft = 4, kRight = 8 };
} // namespace

PuzzlePieces::PuzzlePieces(const BlockGrid& grid) : m_grid(grid) {
    // With a 1920x1080 grid of 8 rows and 12 columns, cell is min(135, 160) = 135 and the knob
    // rounds 38.57 to 39. A cell under two pixels gives a knob of 0, and the pieces are then plain
    // rectangles.
    const int cell = std::min(grid.height / grid.rows, grid.width / grid.cols);
    m_knob = int(std::nearbyint(cell / 3.5));
}

QRect PuzzlePieces::bounds(int row, int col) const {
    const QRect block = m_grid.block(row, col);
    const int k = m_knob;
    // Both tab sides are grown even where one lies on the frame's edge and stays straight; the
    // clip to the frame removes that excess.
    const QRect grown = tabsUpDown(row, col) ? block.adjusted(0, -k, 0, k) : block.adjusted(-k, 0, k, 0);
    return grown & QRect(0, 0, m_grid.width, m_grid.height);
}

void PuzzlePieces::addPiece(MaskShape& shape, int row, int col) {
    const QRect block = m_grid.block(row, col);
    for (const Span& s : spansFor(row, col))
        shape.addSpan(block.top() + s.y, block.left() + s.x0, block.left() + s.x1);
}

const std::vector<Span>& PuzzlePieces::spansFor(int row, int col) {
    const QRect block = m_grid.block(row, col);
    const int straight = (row == 0 ? kTop : 0) | (row == m_grid.rows - 1 ? kBottom : 0) |
                         (col == 0 ? kLeft : 0) | (col == m_grid.cols - 1 ? kRight : 0);
    // The straight sides are part of the key because edge blocks drop their knobs there. The
    // returned reference stays valid after later insertions, since std::map never moves its
    // elements.
    const auto key = std::make_tuple(block.width(), block.height(), tabsUpDown(row, col), straight);
    auto it = m_shapes.find(key);
    if (it == m_shapes.end())
        it = m_shapes.emplace(key, makeSpans(block.width(), block.height(), tabsUpDown(row, col), straight))
                 .first;
    return it->second;
}

std::vector<Span> PuzzlePieces::makeSpans(int w, int h, bool upDown, int straightSides) const {
    const int k = m_knob, half = k / 2;
    // The piece on a grid of its reach, the block at (k, k).
    const int gw = w + 2 * k, gh = h + 2 * k;
    std::vector<char> inside(size_t(gw) * size_t(gh), 0);
    const auto paint = [&](const QRect& r, char value) {
        const QRect c = r.translated(k, k) & QRect(0, 0, gw, gh);
        for (int y = c.top(); y <= c.bottom(); ++y)
            std::fill_n(inside.begin() + qsizetype(y) * gw + c.left(), c.width(), value);
    };
    MaskShape disc;
    // The neck joins the block edge to the disc, so a tab attaches to the body and a hole opens
    // onto the side. The disc is rebuilt over the whole grid each time, so its spans are already
    // in grid coordinates.
    const auto paintKnob = [&](const QRect& square, const QRect& neck, char value) {
        paint(neck, value);
        disc.reset(gw, gh);
        disc.addEllipse(square.translated(k, k));
        for (const Span& s : disc.spans())
            std::fill_n(inside.begin() + qsizetype(s.y) * gw + s.x0, s.x1 - s.x0, value);
    };
    // The body is painted before the knobs so that holes can clear cells out of it.
    paint(QRect(0, 0, w, h), 1);
    // Knob squares are centred along each side. For a 160-wide block and a knob of 39, sx is 60,
    // so the top knob covers columns 60–98 and its neck covers rows -19 to -1.
    const int sx = (w - k) / 2, sy = (h - k) / 2;
    // Per side: the knob's square outside the block (a tab) or inside it (a hole), and the half of the
    // square next to the side.
    struct Knob {
        Side side;
        QRect tab, tabNeck, hole, holeNeck;
    };
    const Knob knobs[] = {
        {kTop, {sx, -k, k, k}, {sx, -half, k, half}, {sx, 0, k, k}, {sx, 0, k, half}},
        {kBottom, {sx, h, k, k}, {sx, h, k, half}, {sx, h - k, k, k}, {sx, h - half, k, half}},
        {kLeft, {-k, sy, k, k}, {-half, sy, half, k}, {0, sy, k, k}, {0, sy, half, k}},
        {kRight, {w, sy, k, k}, {w, sy, half, k}, {w - k, sy, k, k}, {w - half, sy, half, k}},
    };
    if (k > 0)
        for (const Knob& knob : knobs) {
            if (straightSides & knob.side) continue;
            // Top and bottom knobs are tabs on an up-down piece and holes on the other
            // orientation, and left and right knobs are the reverse. Because tabsUpDown alternates
            // like a chessboard, each tab side faces a neighbour whose facing side is a hole.
            const bool tab = (knob.side == kTop || knob.side == kBottom) == upDown;
            if (tab)
                paintKnob(knob.tab, knob.tabNeck, 1);
            else
                paintKnob(knob.hole, knob.holeNeck, 0);
        }
    std::vector<Span> spans;
    for (int y = 0; y < gh; ++y) {
        const char* row = inside.data() + size_t(y) * size_t(gw);
        // Each run of set cells becomes one span with an exclusive x1, shifted back by k into
        // block-relative coordinates.
        for (int x = 0; x < gw;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < gw && row[x])
                ++x;
            spans.push_back({y - k, start - k, x - k});
        }
    }
    return spans;
}

} // namespace lumi::transitions
