// JPEG through libjpeg-turbo, written straight into 32-bit rows.
#include "platform/image/Decoders.h"
#include "platform/image/PictureLimit.h"

#include <csetjmp>
#include <cstdio>
#include <vector>
#include <jpeglib.h>
#include <jerror.h>

namespace lumi::platform::image {

namespace {

// Decodes an in-memory JPEG with libjpeg-turbo, filling each row of a 32-bit picture directly from
// the decoder. decodeJpeg owns the decompress state and this ErrorManager and passes both to
// decodeInto. Fatal libjpeg errors reach onError, which formats the message and longjmps back to
// the setjmp point in decodeInto. Warnings reach onMessage, which records only a premature end of
// data. CMYK and YCCK files are read as CMYK into a row buffer and converted by cmykRowToRgb32;
// every other colour space is written as BGRX by the library itself.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf escape;
    char message[JMSG_LENGTH_MAX];
    bool truncated;
};

// Installed as error_exit, so libjpeg calls it instead of exiting. The text is formatted into the
// buffer before the jump because decodeJpeg reads it after decodeInto returns Failed.
void onError(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->escape, 1);
}

// The decoder goes on past a premature end with grey rows; we count that as a failed load.
void onMessage(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    // A negative level is a warning. Only the first premature-end warning is kept, so later
    // messages cannot overwrite its text; every other warning is dropped.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF && !errors->truncated) {
        errors->truncated = true;
        (*info->err->format_message)(info, errors->message);
    }
}

// Adobe CMYK JPEGs store inverted ink values; this turns them into the RGB a viewer shows.
void cmykRowToRgb32(const JSAMPLE* in, uchar* out, int width, bool inverted) {
    for (int x = 0; x < width; ++x, in += 4, out += 4) {
        int c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Each channel is ink-free value times key-free value over 255, written blue, green, red,
        // opaque. Example with Adobe values c=255, m=0, y=255, k=255: blue 255, green 0, red 255,
        // which is magenta.
        out[0] = uchar(y * k / 255);
        out[1] = uchar(m * k / 255);
        out[2] = uchar(c * k / 255);
        out[3] = 0xFF;
    }
}

bool prepareImage(QImage* image, JDIMENSION width, JDIMENSION height) {
    // When allocateImage yields nothing, decodeInto stops before any scanline is read and reports
    // TooLarge.
    auto allocated = allocateImage(width, height);
    if (!allocated)
        return false;
    // Every row is written: a file that ends early is a failed load, not a partly grey picture.
    *image = std::move(*allocated);
    return true;
}

// Done is a complete picture. TooLarge is a refused output size. Failed is a libjpeg error or a
// truncated stream.
enum class Outcome { Done, Failed, TooLarge };

// Only plain locals live in this frame, so the error escape by longjmp skips no destructor.
Outcome decodeInto(jpeg_decompress_struct* info, ErrorManager* errors, const QByteArray* bytes, QImage* image,
                   std::vector<JSAMPLE>* cmykRow) {
    // The handlers must be in place before jpeg_create_decompress, so that any error from then on
    // goes through onError.
    info->err = jpeg_std_error(&errors->base);
    errors->base.error_exit = onError;
    errors->base.emit_message = onMessage;
    jpeg_create_decompress(info);
    // setjmp returns zero now and nonzero when onError jumps back from any later libjpeg call. The
    // state is then destroyed once here.
    if (setjmp(errors->escape)) {
        jpeg_destroy_decompress(info);
        return Outcome::Failed;
    }
    // The source reads the caller's bytes in place, so the array must outlive decoding.
    jpeg_mem_src(info, reinterpret_cast<const unsigned char*>(bytes->constData()), (unsigned long)bytes->size());
    jpeg_read_header(info, TRUE);
    // Accurate integer DCT with smooth upsampling at full scale: output size equals the image
    // size, and allocation happens only after jpeg_calc_output_dimensions.
    info->dct_method = JDCT_ISLOW;
    info->do_fancy_upsampling = TRUE;
    info->scale_num = 1;
    info->scale_denom = 1;
    const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    // BGRX is libjpeg-turbo's four-byte layout and matches the picture's rows, so those scanlines
    // need no conversion.
    info->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    jpeg_calc_output_dimensions(info);
    if (!prepareImage(image, info->output_width, info->output_height)) {
        jpeg_destroy_decompress(info);
        return Outcome::TooLarge;
    }
    jpeg_start_decompress(info);
    // One CMYK row of four bytes per pixel is reused for every scanline.
    if (cmyk)
        cmykRow->assign(size_t(info->output_width) * 4, 0);
    // Decoding stops at the first truncation warning instead of filling the rest of the picture
    // with grey rows.
    while (info->output_scanline < info->output_height && !errors->truncated) {
        uchar* row = image->scanLine(int(info->output_scanline));
        if (cmyk) {
            JSAMPROW in = cmykRow->data();
            jpeg_read_scanlines(info, &in, 1);
            // saw_Adobe_marker selects the inverted reading of the ink values.
            cmykRowToRgb32(cmykRow->data(), row, int(info->output_width), info->saw_Adobe_marker);
        } else {
            JSAMPROW out = row;
            jpeg_read_scanlines(info, &out, 1);
        }
    }
    // A truncated file skips jpeg_finish_decompress and is reported as Failed.
    if (errors->truncated) {
        jpeg_destroy_decompress(info);
        return Outcome::Failed;
    }
    jpeg_finish_decompress(info);
    jpeg_destroy_decompress(info);
    // Checked again because jpeg_finish_decompress also passes warnings through onMessage.
    return errors->truncated ? Outcome::Failed : Outcome::Done;
}

} // namespace

// The state, error manager, picture and CMYK row all live in this frame, so nothing with a
// destructor sits in decodeInto, where a longjmp could skip it.
Decoded decodeJpeg(const QByteArray& bytes) {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    QImage image;
    std::vector<JSAMPLE> cmykRow;
    switch (decodeInto(&info, &errors, &bytes, &image, &cmykRow)) {
    case Outcome::Done:
        return {image, {}};
    case Outcome::TooLarge:
        // The output dimensions remain readable in info after decodeInto has destroyed the
        // decompress object.
        return Decoded::failure(QStringLiteral("JPEG picture too large (%1 x %2)").arg(info.output_width).arg(info.output_height));
    case Outcome::Failed:
        break;
    }
    return Decoded::failure(QStringLiteral("JPEG error: %1").arg(QString::fromLatin1(errors.message)));
}

} // namespace lumi::platform::image
