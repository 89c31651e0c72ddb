// One of our own picture readers, straight: FUZZ_READER (set per target by the build) names it, and
// FUZZ_PICTURE_PIXELS the largest picture it may make when the reader needs more than the small limit.
#include "FuzzSupport.h"
#include "platform/image/OwnReaders.h"

#ifndef FUZZ_PICTURE_PIXELS
#define FUZZ_PICTURE_PIXELS lumi::fuzz::SmallPicturePixels
#endif

namespace {
using namespace lumi::platform::image;
Decoded decode(const QByteArray& bytes) {
    static const QString fileName = lumi::fuzz::scratch().filePath(QStringLiteral("picture.cut"));
    (void)fileName;
    return FUZZ_READER;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumi::fuzz::setUp(FUZZ_PICTURE_PIXELS);
    decode(lumi::fuzz::bytesOf(data, size));
    return 0;
}
