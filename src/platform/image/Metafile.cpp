// Windows metafiles.
#include "platform/image/OwnReaders.h"

namespace lumi::platform::image {

Decoded decodeMetafile(const QByteArray&) {
    return Decoded::failure(QStringLiteral("Windows metafiles can't be read"));
}

} // namespace lumi::platform::image
