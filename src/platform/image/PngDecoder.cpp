// PNG through libpng's simplified reader.
#include "platform/image/Decoders.h"
#include "platform/image/PictureLimit.h"

#include <QPainter>
#include <png.h>

namespace lumi::platform::image {

QImage flattenOnBlack(const QImage& image) {
    if (!image.hasAlphaChannel())
        return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    // Premultiplying against black is exactly drawing over black.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied).convertToFormat(QImage::Format_RGB32);
}

Decoded decodePng(const QByteArray& bytes) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.constData(), size_t(bytes.size())))
        return Decoded::failure(QStringLiteral("PNG error: %1").arg(QString::fromLatin1(png.message)));
    png.format = PNG_FORMAT_BGRA; // B, G, R, A in memory: Qt's ARGB32 on this little-endian machine
    auto allocated = allocateImage(png.width, png.height, QImage::Format_ARGB32);
    if (!allocated) {
        png_image_free(&png);
        return Decoded::failure(QStringLiteral("PNG picture too large (%1 x %2)").arg(png.width).arg(png.height));
    }
    QImage image = std::move(*allocated);
    if (!png_image_finish_read(&png, nullptr, image.bits(), png_int_32(image.bytesPerLine()), nullptr)) {
        const QString why = QString::fromLatin1(png.message);
        png_image_free(&png);
        return Decoded::failure(QStringLiteral("PNG error: %1").arg(why));
    }
    return {flattenOnBlack(image), {}};
}

} // namespace lumi::platform::image
