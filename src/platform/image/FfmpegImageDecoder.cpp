// Still-picture formats through FFmpeg's image decoders: one packet holds the whole file.
#include "platform/image/Decoders.h"
#include "platform/FfmpegHandles.h"
#include "platform/image/PictureLimit.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <memory>

namespace lumi::platform::image {

namespace {

// Ties each FfmpegImage value to its FFmpeg decoder and to the name used in error texts.
struct Format {
    FfmpegImage format;
    AVCodecID codec;
    const char* name;
};
constexpr Format Formats[] = {
    {FfmpegImage::Targa, AV_CODEC_ID_TARGA, "Targa"}, {FfmpegImage::Pcx, AV_CODEC_ID_PCX, "PCX"},
    {FfmpegImage::Sgi, AV_CODEC_ID_SGI, "SGI"},       {FfmpegImage::Pnm, AV_CODEC_ID_PPM, "portable map"},
    {FfmpegImage::Bmp, AV_CODEC_ID_BMP, "bitmap"},
};

// The portable maps share one decoder family; the magic number picks the member.
AVCodecID pnmCodec(const QByteArray& bytes) {
    // Byte 1 of the "P1" to "P7" magic; "P5" picks PGM, and a file shorter than two bytes falls to
    // the PPM decoder.
    const char kind = bytes.size() > 1 ? bytes[1] : '6';
    switch (kind) {
    case '1':
    case '4':
        return AV_CODEC_ID_PBM;
    case '2':
    case '5':
        return AV_CODEC_ID_PGM;
    case '7':
        return AV_CODEC_ID_PAM;
    default:
        return AV_CODEC_ID_PPM;
    }
}

using namespace ffmpeg;

} // namespace

// Decodes the whole file as one packet, flushes the decoder to get its single frame, checks the
// frame's size, converts it with swscale into a 32-bit image and flattens that on black.
Decoded decodeWithFfmpeg(const QByteArray& bytes, FfmpegImage format) {
    const Format* entry = nullptr;
    for (const Format& f : Formats)
        if (f.format == format)
            entry = &f;
    const QString name = QString::fromLatin1(entry->name);
    const AVCodecID id = format == FfmpegImage::Pnm ? pnmCodec(bytes) : entry->codec;
    quietLogs();
    const AVCodec* codec = avcodec_find_decoder(id);
    if (!codec)
        return Decoded::failure(QStringLiteral("no %1 decoder available").arg(name));
    // The unique_ptr deleters run on every early return below, so no path needs its own cleanup.
    std::unique_ptr<AVCodecContext, CodecFree> context(avcodec_alloc_context3(codec));
    if (!context)
        return Decoded::failure(QStringLiteral("out of memory"));
    // The decoder refuses pictures above the limit before allocating them.
    context->max_pixels = pictureLimitBytes() / 4;
    if (const int rc = avcodec_open2(context.get(), codec, nullptr); rc < 0)
        return Decoded::failure(QStringLiteral("%1 error: %2").arg(name, errorText(rc)));

    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    if (!packet || !frame || av_new_packet(packet.get(), int(bytes.size())) < 0)
        return Decoded::failure(QStringLiteral("out of memory"));
    std::memcpy(packet->data, bytes.constData(), size_t(bytes.size()));
    int rc = avcodec_send_packet(context.get(), packet.get());
    if (rc >= 0) {
        // The null packet puts the decoder into draining mode, so a decoder that holds its output
        // back still hands over the frame on this one receive.
        avcodec_send_packet(context.get(), nullptr);
        rc = avcodec_receive_frame(context.get(), frame.get());
    }
    if (rc < 0)
        return Decoded::failure(QStringLiteral("%1 error: %2").arg(name, errorText(rc)));
    // The frame's real dimensions are checked against the picture limit again before any image
    // memory is taken for them.
    if (!pictureSizeAllowed(frame->width, frame->height))
        return Decoded::failure(QStringLiteral("%1 picture too large or empty").arg(name));

    // Formats with alpha go to BGRA in an ARGB32 image so flattenOnBlack can draw them over black;
    // the rest go to BGR0 in RGB32, whose fourth byte is unused. Both byte orders match the B, G,
    // R, X layout in memory.
    const bool alpha = av_pix_fmt_desc_get(AVPixelFormat(frame->format))->flags & AV_PIX_FMT_FLAG_ALPHA;
    auto allocated = allocateImage(frame->width, frame->height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (!allocated)
        return Decoded::failure(QStringLiteral("%1 picture too large").arg(name));
    QImage image = std::move(*allocated);
    // Same size in and out, so only the pixel format changes and point sampling keeps pixels from
    // being blended.
    SwsContext* sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                     frame->height, alpha ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR0, SWS_POINT, nullptr,
                                     nullptr, nullptr);
    // A null context means swscale cannot convert from the decoder's pixel format.
    if (!sws)
        return Decoded::failure(QStringLiteral("%1 error: unsupported pixel format").arg(name));
    // The packed target has a single plane; the image's own bytes per line is passed so each
    // converted row lands where QImage expects it.
    uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
    sws_freeContext(sws);
    return {flattenOnBlack(image), {}};
}

} // namespace lumi::platform::image
