// PNG through libpng. Files without colour information are taken as sRGB, 16-bit ones too, as other
// viewers take them; files that state a gamma are corrected to sRGB.
#include "platform/image/Decoders.h"
#include "platform/image/PictureLimit.h"

#include <cstdio>
#include <cstring>
#include <png.h>
#include <vector>

namespace lumi::platform::image {

namespace {

struct Source {
    const QByteArray* bytes;
    size_t position;
    char error[200];
};

void readData(png_structp png, png_bytep out, size_t n) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (n > size_t(source->bytes->size()) - source->position)
        png_error(png, "the file ends early");
    std::memcpy(out, source->bytes->constData() + source->position, n);
    source->position += n;
}

[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* source = static_cast<Source*>(png_get_error_ptr(png));
    std::snprintf(source->error, sizeof source->error, "%s", message);
    png_longjmp(png, 1);
}
// libpng allocates and clears a chunk's claimed length before reading it, and only warns when that
// length is absurd: a 200-byte file could cost 1.6 GB and seconds. So every chunk it reads before the
// pixels must fit in the file.
bool chunksBeforePixelsFit(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    constexpr qsizetype LengthTypeAndCrc = 12;
    qsizetype at = 8;
    while (at + 8 <= bytes.size()) {
        if (std::memcmp(data + at + 4, "IDAT", 4) == 0)
            return true;
        const std::uint64_t length =
            std::uint64_t(data[at]) << 24 | data[at + 1] << 16 | data[at + 2] << 8 | data[at + 3];
        if (length > std::uint64_t(bytes.size() - at - LengthTypeAndCrc))
            return false;
        at += LengthTypeAndCrc + qsizetype(length);
    }
    return true; // a file cut between chunks: libpng says what is missing
}

// Warnings are about files that still load; they are not the viewer's business.
void onWarning(png_structp, png_const_charp) {}

// The steps below run under setjmp: they hold no objects with destructors.
void readHeader(png_structp png, png_infop info) {
    png_read_info(png, info);
    png_set_gamma(png, PNG_DEFAULT_sRGB, PNG_DEFAULT_sRGB);
    png_set_scale_16(png);
    png_set_palette_to_rgb(png);
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_tRNS_to_alpha(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER); // B, G, R, A in memory: Qt's ARGB32 here
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

// The chunks after the pixels are not read: a file cut after its last pixel row still shows.
void readRows(png_structp png, png_bytepp rows) { png_read_image(png, rows); }

bool guarded(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    if (rows)
        readRows(png, rows);
    else
        readHeader(png, info);
    return true;
}

struct ReadStruct {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadStruct() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

} // namespace

Decoded decodePng(const QByteArray& bytes) {
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.constData()), 0, 8) != 0)
        return Decoded::failure(QStringLiteral("PNG error: not a PNG file"));
    if (!chunksBeforePixelsFit(bytes))
        return Decoded::failure(QStringLiteral("PNG error: a chunk runs past the end of the file"));
    Source source{&bytes, 0, {}};
    ReadStruct read;
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, onError, onWarning);
    if (read.png)
        read.info = png_create_info_struct(read.png);
    if (!read.info)
        return Decoded::failure(QStringLiteral("out of memory"));
    png_set_read_fn(read.png, &source, readData);
    const auto failed = [&] {
        return Decoded::failure(QStringLiteral("PNG error: %1").arg(QString::fromLatin1(source.error)));
    };
    if (!guarded(read.png, read.info, nullptr))
        return failed();
    const png_uint_32 width = png_get_image_width(read.png, read.info);
    const png_uint_32 height = png_get_image_height(read.png, read.info);
    auto allocated = allocateImage(width, height, QImage::Format_ARGB32);
    if (!allocated || png_get_rowbytes(read.png, read.info) != size_t(width) * 4)
        return Decoded::failure(QStringLiteral("PNG picture too large (%1 x %2)").arg(width).arg(height));
    QImage image = std::move(*allocated);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = image.scanLine(int(y));
    if (!guarded(read.png, read.info, rows.data()))
        return failed();
    return {flattenOnBlack(image), {}};
}

} // namespace lumi::platform::image
