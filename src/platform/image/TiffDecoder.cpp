// TIFF through libtiff, read from memory.
#include "platform/image/Decoders.h"
#include "platform/image/PictureLimit.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <tiffio.h>

namespace lumi::platform::image {

namespace {

struct MemoryFile {
    const QByteArray* bytes;
    toff_t position = 0;
};

tsize_t readProc(thandle_t handle, tdata_t buffer, tsize_t size) {
    auto* file = static_cast<MemoryFile*>(handle);
    const toff_t total = toff_t(file->bytes->size());
    if (file->position >= total || size <= 0)
        return 0;
    const toff_t n = std::min<toff_t>(toff_t(size), total - file->position);
    std::memcpy(buffer, file->bytes->constData() + file->position, size_t(n));
    file->position += n;
    return tsize_t(n);
}
tsize_t writeProc(thandle_t, tdata_t, tsize_t) { return 0; }
toff_t seekProc(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    const toff_t total = toff_t(file->bytes->size());
    toff_t base = 0;
    if (whence == SEEK_CUR)
        base = file->position;
    else if (whence == SEEK_END)
        base = total;
    file->position = base + offset;
    return file->position;
}
int closeProc(thandle_t) { return 0; }
toff_t sizeProc(thandle_t handle) { return toff_t(static_cast<MemoryFile*>(handle)->bytes->size()); }
int mapProc(thandle_t, tdata_t*, toff_t*) { return 0; }
void unmapProc(thandle_t, tdata_t, toff_t) {}

// libtiff reports through process-wide handlers; decoding runs on the main thread only.
thread_local QString lastError;
void onError(const char* module, const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    lastError = module ? QStringLiteral("%1: %2").arg(QString::fromLatin1(module), QString::fromLatin1(text))
                       : QString::fromLatin1(text);
}
void onWarning(const char*, const char*, va_list) {}

} // namespace

Decoded decodeTiff(const QByteArray& bytes) {
    TIFFSetErrorHandler(onError);
    TIFFSetWarningHandler(onWarning);
    lastError.clear();
    MemoryFile file{&bytes};
    TIFF* tiff = TIFFClientOpen("picture", "rm", &file, readProc, writeProc, seekProc, closeProc, sizeProc,
                                mapProc, unmapProc);
    if (!tiff)
        return Decoded::failure(QStringLiteral("TIFF error: %1").arg(lastError.isEmpty() ? QStringLiteral("not readable") : lastError));
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    auto allocated = allocateImage(width, height);
    if (!allocated) {
        TIFFClose(tiff);
        return Decoded::failure(QStringLiteral("TIFF picture too large or empty (%1 x %2)").arg(width).arg(height));
    }
    QImage image = std::move(*allocated);
    // libtiff fills the image's own pixels (32-bit rows are never padded), so no second raster is
    // needed. Its A, B, G, R words come from the top with colours already multiplied by their alpha:
    // that is the picture over black, turned into Qt's order in place.
    auto* pixels = reinterpret_cast<uint32_t*>(image.bits());
    const int ok = TIFFReadRGBAImageOriented(tiff, width, height, pixels, ORIENTATION_TOPLEFT, 0);
    TIFFClose(tiff);
    if (!ok)
        return Decoded::failure(QStringLiteral("TIFF error: %1").arg(lastError.isEmpty() ? QStringLiteral("not readable") : lastError));
    const size_t count = size_t(width) * height;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t v = pixels[i];
        pixels[i] = qRgb(int(TIFFGetR(v)), int(TIFFGetG(v)), int(TIFFGetB(v)));
    }
    return {image, {}};
}

} // namespace lumi::platform::image
