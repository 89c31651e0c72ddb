/*
 * Decodes one video stream of a file with FFmpeg, a frame at a time. open checks the path, opens
 * the container, finds the best video stream and its decoder, allocates the packet and frame, and
 * works out the length in milliseconds. Each of these steps returns null with an error text when
 * it fails. nextFrame then pulls frames by feeding packets of that stream to the decoder, converts
 * each frame to an RGB32 QImage with a cached swscale context, and gives its time relative to the
 * stream's start. Every decoding handle lives in Impl, so copying is disabled and destruction
 * frees them together.
 */
#include "platform/video/VideoPlayer.h"

#include "platform/FfmpegHandles.h"
#include "platform/RegularFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace lumi::platform::video {

struct VideoPlayerFile::Impl {
    ffmpeg::InputPtr format;
    ffmpeg::CodecPtr codec;
    ffmpeg::PacketPtr packet;
    ffmpeg::FramePtr frame;
    SwsContext* scaler = nullptr;
    // The index of the chosen stream in format->streams; packets of other streams are dropped.
    int stream = -1;
    // Set once reading reaches the end and the decoder has been sent its flush packet; after that,
    // only frames it still holds come out.
    bool draining = false;

    // The scaler is a raw swscale pointer, freed here; the other members free themselves through
    // their handle types.
    ~Impl() { sws_freeContext(scaler); }
};

VideoPlayerFile::VideoPlayerFile(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
VideoPlayerFile::~VideoPlayerFile() = default;

std::unique_ptr<VideoPlayerFile> VideoPlayerFile::open(const QString& path, QString& error) {
    // FFmpeg's log output is turned down before any FFmpeg call.
    platform::ffmpeg::quietLogs();
    auto impl = std::make_unique<Impl>();
    const QByteArray name = path.toLocal8Bit();
    // A path that is not a regular file is refused before FFmpeg is given it.
    if (!isRegularFile(path)) {
        error = QStringLiteral("%1: not a regular file").arg(path);
        return nullptr;
    }
    AVFormatContext* opened = nullptr;
    int rc = avformat_open_input(&opened, name.constData(), nullptr, nullptr);
    // The context is handed to impl at once, so every early return below frees it. On failure
    // FFmpeg leaves opened null, which makes the reset a no-op.
    impl->format.reset(opened);
    if (rc < 0) {
        error = QStringLiteral("%1: %2").arg(path, ffmpeg::errorText(rc));
        return nullptr;
    }
    if ((rc = avformat_find_stream_info(impl->format.get(), nullptr)) < 0) {
        error = QStringLiteral("%1: %2").arg(path, ffmpeg::errorText(rc));
        return nullptr;
    }
    const AVCodec* decoder = nullptr;
    // av_find_best_stream also fills decoder with a decoder suited to the chosen stream.
    impl->stream = av_find_best_stream(impl->format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (impl->stream < 0 || !decoder) {
        error = QStringLiteral("%1: the file holds no video that can be played").arg(path);
        return nullptr;
    }
    AVStream* st = impl->format->streams[impl->stream];
    impl->codec.reset(avcodec_alloc_context3(decoder));
    if (!impl->codec || avcodec_parameters_to_context(impl->codec.get(), st->codecpar) < 0 ||
        (rc = avcodec_open2(impl->codec.get(), decoder, nullptr)) < 0) {
        error = QStringLiteral("%1: the video cannot be decoded").arg(path);
        return nullptr;
    }
    impl->packet.reset(av_packet_alloc());
    impl->frame.reset(av_frame_alloc());
    if (!impl->packet || !impl->frame) {
        error = QStringLiteral("%1: out of memory").arg(path);
        return nullptr;
    }
    // A duration that neither the container nor the stream gives stays 0.
    qint64 duration = 0;
    if (impl->format->duration > 0)
        duration = impl->format->duration / (AV_TIME_BASE / 1000);
    else if (st->duration > 0)
        duration = av_rescale_q(st->duration, st->time_base, AVRational{1, 1000});
    std::unique_ptr<VideoPlayerFile> file(new VideoPlayerFile(std::move(impl)));
    file->m_durationMs = duration;
    return file;
}

QSize VideoPlayerFile::size() const {
    // This is the size the codec context reports; nextFrame converts each frame at that frame's
    // own width and height.
    return QSize(m_impl->codec->width, m_impl->codec->height);
}

bool VideoPlayerFile::nextFrame(QImage& out, qint64& ptsMs) {
    Impl& d = *m_impl;
    for (;;) {
        // The decoder is asked first, so frames it already holds come out before more input is
        // read.
        const int rc = avcodec_receive_frame(d.codec.get(), d.frame.get());
        if (rc == 0) break;
        // Every code other than EAGAIN, including end of stream, ends playback.
        if (rc == AVERROR_EOF || (rc != AVERROR(EAGAIN))) return false;
        // EAGAIN after the flush packet means that nothing more will come.
        if (d.draining) return false;
        // The decoder wants more input.
        int read;
        // Packets of other streams are read and released until one of the video stream turns up or
        // reading fails.
        while ((read = av_read_frame(d.format.get(), d.packet.get())) >= 0 &&
               d.packet->stream_index != d.stream)
            av_packet_unref(d.packet.get());
        if (read < 0) {
            d.draining = true;
            // A null packet switches the decoder into draining, so that it hands out the frames it
            // still holds.
            avcodec_send_packet(d.codec.get(), nullptr);
        } else {
            avcodec_send_packet(d.codec.get(), d.packet.get());
            // The packet is released after sending, so the next av_read_frame can fill it again.
            av_packet_unref(d.packet.get());
        }
    }
    const int w = d.frame->width;
    const int h = d.frame->height;
    // Frames above 64 Mi pixels, 256 MiB at four bytes each, are refused, and so are frames with
    // no area.
    if (w <= 0 || h <= 0 || qint64(w) * h > 64ll * 1024 * 1024) return false;
    // The cached context is reused while the frame's size and pixel format stay the same, and is
    // rebuilt when they change.
    d.scaler = sws_getCachedContext(d.scaler, w, h, AVPixelFormat(d.frame->format), w, h, AV_PIX_FMT_BGRA,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!d.scaler) return false;
    // On a little-endian host, BGRA bytes have the in-memory layout of QImage's RGB32 pixels.
    out = QImage(w, h, QImage::Format_RGB32);
    uint8_t* dst[4] = {out.bits(), nullptr, nullptr, nullptr};
    const int dstStride[4] = {int(out.bytesPerLine()), 0, 0, 0};
    sws_scale(d.scaler, d.frame->data, d.frame->linesize, 0, h, dst, dstStride);
    const AVStream* st = d.format->streams[d.stream];
    const qint64 pts = d.frame->best_effort_timestamp;
    const qint64 start = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
    // Times are counted from the stream's start time. With a time base of 1/90000 and start 0, pts
    // 180000 gives 2000 ms. A frame without a timestamp gets 0.
    ptsMs = pts == AV_NOPTS_VALUE ? 0 : av_rescale_q(pts - start, st->time_base, AVRational{1, 1000});
    // The frame is released, so the next avcodec_receive_frame fills it afresh.
    av_frame_unref(d.frame.get());
    return true;
}

} // namespace lumi::platform::video
