// Paint Shop Pro files: recognised by their signature so that the content check keeps its order.
#include "platform/image/OwnReaders.h"

namespace lumi::platform::image {

bool isPaintShopPro(const QByteArray& bytes) { return bytes.startsWith("Paint Shop Pro Image File\n\x1a"); }

Decoded decodePaintShopPro(const QByteArray&) {
    // Layered files with their own compression; not read here yet, so the load fails with a reason.
    return Decoded::failure(QStringLiteral("Paint Shop Pro pictures can't be read"));
}

} // namespace lumi::platform::image
