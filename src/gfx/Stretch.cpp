#include "gfx/Stretch.h"

#include "platform/image/PictureLimit.h"

#include <cstdint>
#include <vector>

namespace lumi::gfx {

QImage stretchNearest(const QImage& input, int width, int height) {
    if (input.isNull() || width <= 0 || height <= 0)
        return {};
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

} // namespace lumi::gfx
