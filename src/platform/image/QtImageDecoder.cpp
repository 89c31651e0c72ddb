// Formats Qt's image readers serve well (icons, Windows bitmaps).
#include "platform/image/Decoders.h"
#include "platform/image/PictureLimit.h"

#include <QBuffer>
#include <QImageReader>

namespace lumi::platform::image {

Decoded decodeWithQt(const QByteArray& bytes, const char* format) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    // The header size is checked first when the reader can report it; otherwise the allocation
    // limit below is the only guard.
    if (size.isValid() && !pictureSizeAllowed(size.width(), size.height()))
        return Decoded::failure(QStringLiteral("%1 picture too large (%2 x %3)")
                                    .arg(QString::fromLatin1(format)).arg(size.width()).arg(size.height()));
    // Qt takes this limit in megabytes, so it is rounded up by one. The default 1024 MiB becomes
    // 1025, and it is capped to fit an int.
    reader.setAllocationLimit(int(std::min<std::int64_t>(pictureLimitBytes() / (1024 * 1024) + 1, INT32_MAX)));
    QImage image;
    if (!reader.read(&image))
        return Decoded::failure(QStringLiteral("%1 error: %2").arg(QString::fromLatin1(format), reader.errorString()));
    // Transparent pixels are flattened onto black.
    return {flattenOnBlack(image), {}};
}

} // namespace lumi::platform::image
