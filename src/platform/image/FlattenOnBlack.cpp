// Pictures with transparency are drawn over black, as onto a fresh bitmap.
#include "platform/image/Decoders.h"

namespace lumi::platform::image {

QImage flattenOnBlack(const QImage& image) {
    if (!image.hasAlphaChannel())
        return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    // Premultiplying is drawing over black; the alpha byte is then set opaque rather than divided
    // back out, which would restore the full colour.
    QImage flat = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < flat.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(flat.scanLine(y));
        for (int x = 0; x < flat.width(); ++x)
            row[x] |= 0xff000000u;
    }
    flat.reinterpretAsFormat(QImage::Format_RGB32);
    return flat;
}

} // namespace lumi::platform::image
