/*
 * Nearest-neighbour scaling of RGB32 pictures. It can be combined with a quarter or half turn in
 * one pass, so no intermediate stretched or turned picture is made. Every target pixel takes the
 * source pixel under its centre, at index (2i+1)·extent/(2·count) computed in 64-bit integers.
 * Targets come from allocateImage, so a size that is refused yields a null image.
 */
#include "gfx/Stretch.h"

#include "platform/image/PictureLimit.h"

#include <cstdint>
#include <vector>

namespace lumi::gfx {

QImage stretchNearest(const QImage& input, int width, int height) {
    if (input.isNull() || width <= 0 || height <= 0)
        return {};
    if (input.width() == width && input.height() == height && input.format() == QImage::Format_RGB32)
        return input; // already the size: shared, not copied
    auto target = platform::image::allocateImage(width, height);
    if (!target)
        return {};
    const QImage source = input.format() == QImage::Format_RGB32 ? input : input.convertToFormat(QImage::Format_RGB32);
    const std::int64_t sw = source.width();
    const std::int64_t sh = source.height();
    std::vector<int> columns(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        columns[size_t(x)] = int(((2 * x + 1) * sw) / (2 * std::int64_t(width)));
    for (int y = 0; y < height; ++y) {
        const int sy = int(((2 * y + 1) * sh) / (2 * std::int64_t(height)));
        const auto* in = reinterpret_cast<const std::uint32_t*>(source.constScanLine(sy));
        auto* out = reinterpret_cast<std::uint32_t*>(target->scanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = in[columns[size_t(x)]];
    }
    return *target;
}

namespace {

// Source index of each of `count` target positions stretched from `extent`, optionally reversed.
std::vector<int> nearestIndices(int count, std::int64_t extent, bool reversed) {
    std::vector<int> indices(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The index is always below the extent, because 2i+1 is less than 2·count.
        const int at = int(((2 * std::int64_t(i) + 1) * extent) / (2 * std::int64_t(count)));
        // Filling from the end mirrors the mapping: position count-1-i gets the sample taken for
        // i.
        indices[size_t(reversed ? count - 1 - i : i)] = at;
    }
    return indices;
}

} // namespace

QImage stretchNearestTurned(const QImage& input, int width, int height, Turn turn) {
    if (turn == Turn::None)
        return stretchNearest(input, width, height);
    if (input.isNull() || width <= 0 || height <= 0)
        return {};
    auto target = platform::image::allocateImage(width, height);
    if (!target)
        return {};
    const QImage source = input.format() == QImage::Format_RGB32 ? input : input.convertToFormat(QImage::Format_RGB32);
    const auto* src = reinterpret_cast<const std::uint32_t*>(source.constBits());
    const qsizetype stride = source.bytesPerLine() / 4;
    const bool quarter = turn != Turn::Half;
    // The stretched picture before the turn: sw x sh.
    const int sw = quarter ? height : width;
    const int sh = quarter ? width : height;
    // stretched(u, v) = source(columns[u], rows[v]).
    if (turn == Turn::Half) {
        // Reversing both axes gives new(x, y) = stretched(sw-1-x, sh-1-y), which is a half turn.
        const std::vector<int> columns = nearestIndices(sw, source.width(), true);
        const std::vector<int> rows = nearestIndices(sh, source.height(), true);
        for (int y = 0; y < height; ++y) {
            const std::uint32_t* in = src + rows[size_t(y)] * stride;
            auto* out = reinterpret_cast<std::uint32_t*>(target->scanLine(y));
            for (int x = 0; x < width; ++x)
                out[x] = in[columns[size_t(x)]];
        }
        return *target;
    }
    // Quarter clockwise: new(x, y) = stretched(y, sh - 1 - x); three quarters: stretched(sw - 1 - y, x).
    const bool clockwise = turn == Turn::Quarter;
    // Output row y reads a single source column, and output x picks the row. Reversing rows for
    // clockwise and columns for counter-clockwise builds the sh-1-x and sw-1-y terms into the
    // tables.
    const std::vector<int> columns = nearestIndices(sw, source.width(), !clockwise); // by output row
    const std::vector<int> rows = nearestIndices(sh, source.height(), clockwise);     // by output column
    // Row offsets are computed ahead of time, so the inner loop only adds an offset to the column
    // pointer.
    std::vector<qsizetype> rowOffsets(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        rowOffsets[i] = rows[i] * stride;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* column = src + columns[size_t(y)];
        auto* out = reinterpret_cast<std::uint32_t*>(target->scanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = column[rowOffsets[size_t(x)]];
    }
    return *target;
}

} // namespace lumi::gfx
