/*
 * Makes a picture from a video file's first frame, or a blue square with a reason when that fails.
 * MakeVideoThumbnail opens the file, finds its best video stream and decoder, caps the decoder's
 * picture size by the picture limit, and hands over to firstFrame. firstFrame feeds packets until
 * one frame decodes. frameToImage then converts that frame into a newly allocated image. Every
 * failure returns the same 60 x 60 blue square, with a message that depends on the step that
 * failed.
 */
#include "platform/video/VideoThumbnail.h"

#include "platform/FfmpegHandles.h"
#include "platform/RegularFile.h"
#include "platform/image/PictureLimit.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <QFile>
#include <memory>

namespace lumi::platform::video {

namespace {

using namespace ffmpeg;

QImage blueSquare() {
    QImage square(60, 60, QImage::Format_RGB32);
    square.fill(qRgb(0, 0, 255));
    return square;
}

QImage frameToImage(const AVFrame& frame) {
    // allocateImage can refuse the frame's size, and that leads to the blue square.
    auto image = image::allocateImage(frame.width, frame.height);
    if (!image)
        return {};
    // Source and target are the same size, so the context only converts the pixel format.
    // SWS_POINT does no filtering.
    SwsContext* sws = sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), frame.width, frame.height,
                                     AV_PIX_FMT_BGR0, SWS_POINT, nullptr, nullptr, nullptr);
    if (!sws)
        return {};
    uint8_t* planes[4] = {image->bits(), nullptr, nullptr, nullptr};
    int strides[4] = {int(image->bytesPerLine()), 0, 0, 0};
    sws_scale(sws, frame.data, frame.linesize, 0, frame.height, planes, strides);
    // The context serves only this one frame, so it is freed at once.
    sws_freeContext(sws);
    return *image;
}

// The first decoded frame of `stream`, or an empty image.
QImage firstFrame(AVFormatContext& format, AVCodecContext& codec, int stream) {
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    if (!packet || !frame)
        return {};
    // Once reading ends, a null packet is sent just once, and from then on the loop only asks the
    // decoder.
    bool flushing = false;
    for (;;) {
        if (!flushing) {
            const int rc = av_read_frame(&format, packet.get());
            if (rc < 0) {
                flushing = true;
                avcodec_send_packet(&codec, nullptr);
            } else {
                // Packets of other streams are released without being decoded.
                if (packet->stream_index == stream)
                    avcodec_send_packet(&codec, packet.get());
                av_packet_unref(packet.get());
            }
        }
        const int rc = avcodec_receive_frame(&codec, frame.get());
        if (rc == 0)
            return frameToImage(*frame);
        // EAGAIN before the flush means the decoder needs more packets. After the flush, or on any
        // other code, there is no frame.
        if (rc != AVERROR(EAGAIN) || flushing)
            return {};
    }
}

} // namespace

VideoThumbnail MakeVideoThumbnail(const QString& fileName) {
    // Every failure shares the blue square and differs only in its message.
    const auto fallback = [](const char* message) { return VideoThumbnail{blueSquare(), QString::fromLatin1(message)}; };
    AVFormatContext* opened = nullptr;
    quietLogs();
    // A path that is not a regular file gets the same message as one FFmpeg cannot open.
    if (!platform::isRegularFile(fileName) ||
        avformat_open_input(&opened, QFile::encodeName(fileName).constData(), nullptr, nullptr) < 0)
        return fallback("Unable to open file to create thumbnail.");
    // The context is owned from here on, so each return below closes it.
    std::unique_ptr<AVFormatContext, InputClose> format(opened);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return fallback("Unable to open file to create thumbnail.");
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // A file without a video stream is reported as an audio file.
    if (stream < 0)
        return fallback("Audio file--unsupported");
    const AVCodecParameters* parameters = format->streams[stream]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    std::unique_ptr<AVCodecContext, CodecFree> codec(decoder ? avcodec_alloc_context3(decoder) : nullptr);
    if (!codec || avcodec_parameters_to_context(codec.get(), parameters) < 0)
        return fallback("Error on frame open; unable to create thumbnail");
    // At four bytes per pixel, the decoder refuses pictures larger than the picture limit allows.
    codec->max_pixels = image::pictureLimitBytes() / 4;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return fallback("Error on frame open; unable to create thumbnail");
    QImage frame = firstFrame(*format, *codec, stream);
    if (frame.isNull())
        return fallback("Error on AVIBegin; unable to create thumbnail");
    // An empty message marks success.
    return {frame, {}};
}

} // namespace lumi::platform::video
