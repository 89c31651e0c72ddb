// One of our own picture readers, straight: FUZZ_READER (set per target by the build) names it.
#include "FuzzSupport.h"
#include "platform/image/OwnReaders.h"
#include "platform/image/PictureLimit.h"

namespace {
using namespace lumi::platform::image;
Decoded decode(const QByteArray& bytes) {
    const QString fileName = lumi::fuzz::scratch().filePath(QStringLiteral("picture.cut"));
    (void)fileName;
    return FUZZ_READER;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumi::fuzz::setUp();
    setPictureLimitBytes(pictureLimitForScreen(QSize(1920, 1080)));
    decode(lumi::fuzz::bytesOf(data, size));
    return 0;
}
