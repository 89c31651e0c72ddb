#include "platform/audio/AudioDecoder.h"
#include "platform/FfmpegHandles.h"

#include "platform/FfmpegHandles.h"

#include "platform/RegularFile.h"

#include <QFile>
#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace lumi::audio {

namespace {

constexpr int IoBufferSize = 32 * 1024;
// A few bad packets in a row are skipped; more than this ends the stream.
constexpr int MaxConsecutiveErrors = 32;
// The rates sounds are recorded at. Beyond them a few bytes of header make a bomb: a "1 Hz" sound
// turns every sample into tens of thousands of output frames (a gigabyte from a small file), and a
// rate far above the output makes the resampler's filter huge.
constexpr int MinSampleRate = 1000;
constexpr int MaxSampleRate = 768000;

// The byte range of the file that FFmpeg sees as the whole file: a marked file starts past its marker.
struct RangeFile {
    QFile file;
    qint64 base = 0;
    qint64 size = 0;
    qint64 pos = 0;
};

int readRange(void* opaque, uint8_t* buf, int bufSize) {
    auto* r = static_cast<RangeFile*>(opaque);
    const qint64 want = std::min<qint64>(bufSize, r->size - r->pos);
    if (want <= 0)
        return AVERROR_EOF;
    if (!r->file.seek(r->base + r->pos))
        return AVERROR(EIO);
    const qint64 got = r->file.read(reinterpret_cast<char*>(buf), want);
    if (got <= 0)
        return got == 0 ? AVERROR_EOF : AVERROR(EIO);
    r->pos += got;
    return int(got);
}

int64_t seekRange(void* opaque, int64_t offset, int whence) {
    auto* r = static_cast<RangeFile*>(opaque);
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE)
        return r->size;
    qint64 target = 0;
    if (whence == SEEK_SET)
        target = offset;
    else if (whence == SEEK_CUR)
        target = r->pos + offset;
    else if (whence == SEEK_END)
        target = r->size + offset;
    else
        return AVERROR(EINVAL);
    if (target < 0 || target > r->size)
        return AVERROR(EINVAL);
    r->pos = target;
    return target;
}

} // namespace

// The reading context of a byte range, with its buffer (which FFmpeg may have replaced meanwhile).
struct IoFree {
    void operator()(AVIOContext* io) const {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

struct AudioDecoder::Impl {
    RangeFile range;
    // Declared before the input that reads through it: members go in reverse order.
    std::unique_ptr<AVIOContext, IoFree> io;
    platform::ffmpeg::InputPtr format;
    platform::ffmpeg::CodecPtr codec;
    SwrContext* swr = nullptr;
    // What the resampler was made for; a stream may change it between frames (MP3 does).
    int swrRate = 0;
    int swrFormat = -1;
    AVChannelLayout swrLayout{};
    platform::ffmpeg::PacketPtr packet;
    platform::ffmpeg::FramePtr frame;
    int streamIndex = -1;
    int outputRate = 0;
    qint64 length = 0;
    qint64 startPts = 0;

    std::vector<float> pending; // converted frames not handed out yet
    size_t pendingPos = 0;      // in floats
    qint64 next = 0;            // output frame of the next frame handed out
    qint64 skip = 0;            // frames still to drop after a seek
    bool locateAfterSeek = false;
    bool draining = false;
    bool ended = false;

    ~Impl() {
        swr_free(&swr);
        av_channel_layout_uninit(&swrLayout);
    }

    bool openInput(const QString& path, qint64 offset, qint64 len) {
        if (!platform::openRegularFile(range.file, path))
            return false;
        const qint64 fileSize = range.file.size();
        if (offset < 0 || offset > fileSize || len < 0)
            return false;
        range.base = offset;
        range.size = len == 0 ? fileSize - offset : std::min(len, fileSize - offset);
        if (range.size <= 0)
            return false;
        auto* buffer = static_cast<unsigned char*>(av_malloc(IoBufferSize));
        if (!buffer)
            return false;
        io.reset(avio_alloc_context(buffer, IoBufferSize, 0, &range, readRange, nullptr, seekRange));
        if (!io) {
            av_free(buffer);
            return false;
        }
        AVFormatContext* opening = avformat_alloc_context();
        if (!opening)
            return false;
        opening->pb = io.get();
        opening->flags |= AVFMT_FLAG_CUSTOM_IO;
        // A failed open frees the context and sets it to null.
        const int rc = avformat_open_input(&opening, nullptr, nullptr, nullptr);
        format.reset(opening);
        if (rc < 0)
            return false;
        if (avformat_find_stream_info(format.get(), nullptr) < 0)
            return false;
        streamIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        return streamIndex >= 0;
    }

    bool openCodec() {
        const AVStream* stream = format->streams[streamIndex];
        const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!decoder)
            return false;
        codec.reset(avcodec_alloc_context3(decoder));
        if (!codec || avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0)
            return false;
        if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
            return false;
        if (codec->sample_rate < MinSampleRate || codec->sample_rate > MaxSampleRate ||
            codec->ch_layout.nb_channels <= 0)
            return false;
        packet.reset(av_packet_alloc());
        frame.reset(av_frame_alloc());
        startPts = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
        return packet && frame && makeResampler(codec->ch_layout, codec->sample_fmt, codec->sample_rate);
    }

    bool makeResampler(const AVChannelLayout& layout, int format, int rate) {
        swr_free(&swr);
        av_channel_layout_uninit(&swrLayout);
        if (rate < MinSampleRate || rate > MaxSampleRate || layout.nb_channels <= 0 ||
            av_channel_layout_copy(&swrLayout, &layout) < 0)
            return false;
        swrRate = rate;
        swrFormat = format;
        AVChannelLayout in{};
        if (layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&in, layout.nb_channels);
        else if (av_channel_layout_copy(&in, &layout) < 0)
            return false;
        AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
        const bool mono = in.nb_channels == 1;
        const int rc = swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_FLT, outputRate, &in,
                                           AVSampleFormat(format), rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        if (rc < 0)
            return false;
        // A mono file plays at its own level on both sides, not 3 dB down as a centre channel would.
        static const double monoToStereo[2] = {1.0, 1.0};
        if (mono && swr_set_matrix(swr, monoToStereo, 1) < 0)
            return false;
        return swr_init(swr) >= 0;
    }

    // The resampler reads as many planes as it was made for: a frame of another layout, format or
    // rate gets a resampler of its own, or is dropped when none can be made.
    bool resamplerFits(const AVFrame& f) {
        if (swr && f.sample_rate == swrRate && f.format == swrFormat &&
            av_channel_layout_compare(&f.ch_layout, &swrLayout) == 0)
            return true;
        if (makeResampler(f.ch_layout, f.format, f.sample_rate))
            return true;
        swr_free(&swr);
        return false;
    }

    qint64 toOutputFrames(int64_t pts, AVRational timeBase) const {
        return av_rescale_q(pts, timeBase, AVRational{1, outputRate});
    }

    void measureLength() {
        const AVStream* stream = format->streams[streamIndex];
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            length = toOutputFrames(stream->duration, stream->time_base);
        else if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
            length = av_rescale(format->duration, outputRate, AV_TIME_BASE);
        else
            length = scanLength();
    }

    // Some streams carry no duration: add up the packets, then go back to the start.
    qint64 scanLength() {
        const AVStream* stream = format->streams[streamIndex];
        int64_t total = 0;
        while (av_read_frame(format.get(), packet.get()) >= 0) {
            if (packet->stream_index == streamIndex && packet->duration > 0)
                total += packet->duration;
            av_packet_unref(packet.get());
        }
        avformat_seek_file(format.get(), streamIndex, INT64_MIN, startPts, startPts, 0);
        return toOutputFrames(total, stream->time_base);
    }

    void append(const uint8_t** data, int samples) {
        if (!swr)
            return;
        const int room = swr_get_out_samples(swr, samples);
        if (room <= 0)
            return;
        if (pendingPos > 0) {
            pending.erase(pending.begin(), pending.begin() + qsizetype(pendingPos));
            pendingPos = 0;
        }
        const size_t old = pending.size();
        pending.resize(old + size_t(room) * 2);
        uint8_t* out = reinterpret_cast<uint8_t*>(pending.data() + old);
        const int got = swr_convert(swr, &out, room, data, samples);
        pending.resize(old + size_t(std::max(got, 0)) * 2);
    }

    // Decodes until more converted frames are pending; false at the end of the stream.
    bool decodeMore() {
        int errors = 0;
        while (!ended) {
            const int rc = avcodec_receive_frame(codec.get(), frame.get());
            if (rc == 0) {
                if (locateAfterSeek) {
                    // Where the decoder landed decides how much to drop to reach the frame asked for.
                    locateAfterSeek = false;
                    const int64_t pts = frame->best_effort_timestamp;
                    if (pts != AV_NOPTS_VALUE) {
                        const qint64 at = toOutputFrames(pts - startPts, format->streams[streamIndex]->time_base);
                        skip = std::max<qint64>(0, next - at);
                    }
                }
                if (resamplerFits(*frame))
                    append(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
                av_frame_unref(frame.get());
                return true;
            }
            if (rc == AVERROR(EAGAIN)) {
                if (draining) {
                    ended = true;
                    break;
                }
                const int readRc = av_read_frame(format.get(), packet.get());
                if (readRc < 0) {
                    draining = true;
                    avcodec_send_packet(codec.get(), nullptr);
                    continue;
                }
                if (packet->stream_index == streamIndex) {
                    const int sendRc = avcodec_send_packet(codec.get(), packet.get());
                    if (sendRc < 0 && sendRc != AVERROR(EAGAIN) && ++errors > MaxConsecutiveErrors)
                        ended = true;
                    else if (sendRc >= 0)
                        errors = 0;
                }
                av_packet_unref(packet.get());
                continue;
            }
            if (rc == AVERROR_EOF) {
                ended = true;
                break;
            }
            if (++errors > MaxConsecutiveErrors)
                ended = true;
        }
        // Whatever the resampler still holds.
        append(nullptr, 0);
        return pending.size() > pendingPos;
    }
};

AudioDecoder::AudioDecoder(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
AudioDecoder::~AudioDecoder() = default;

std::unique_ptr<AudioDecoder> AudioDecoder::open(const QString& path, qint64 offset, qint64 length, int outputRate) {
    // Nothing is reported while a show plays: a damaged sound simply plays less.
    platform::ffmpeg::quietLogs();
    auto impl = std::make_unique<Impl>();
    impl->outputRate = outputRate;
    if (!impl->openInput(path, offset, length) || !impl->openCodec())
        return nullptr;
    impl->measureLength();
    return std::unique_ptr<AudioDecoder>(new AudioDecoder(std::move(impl)));
}

int AudioDecoder::read(std::vector<float>& out, int maxFrames) {
    int total = 0;
    while (total < maxFrames) {
        if (d->pending.size() <= d->pendingPos && !d->decodeMore())
            break;
        size_t available = (d->pending.size() - d->pendingPos) / 2;
        if (d->skip > 0) {
            const size_t dropped = size_t(std::min<qint64>(d->skip, qint64(available)));
            d->pendingPos += dropped * 2;
            d->skip -= qint64(dropped);
            continue;
        }
        const size_t take = std::min(available, size_t(maxFrames - total));
        const float* from = d->pending.data() + d->pendingPos;
        out.insert(out.end(), from, from + take * 2);
        d->pendingPos += take * 2;
        total += int(take);
    }
    d->next += total;
    return total;
}

qint64 AudioDecoder::nextFrame() const { return d->next; }

bool AudioDecoder::seekToFrame(qint64 frame) {
    frame = std::max<qint64>(0, frame);
    const AVStream* stream = d->format->streams[d->streamIndex];
    const int64_t ts = d->startPts + av_rescale_q(frame, AVRational{1, d->outputRate}, stream->time_base);
    if (av_seek_frame(d->format.get(), d->streamIndex, ts, AVSEEK_FLAG_BACKWARD) < 0 &&
        avformat_seek_file(d->format.get(), d->streamIndex, INT64_MIN, ts, ts, 0) < 0)
        return false;
    avcodec_flush_buffers(d->codec.get());
    if (!d->makeResampler(d->codec->ch_layout, d->codec->sample_fmt, d->codec->sample_rate)) {
        d->ended = true;
        return false;
    }
    d->pending.clear();
    d->pendingPos = 0;
    d->next = frame;
    d->skip = 0;
    d->locateAfterSeek = true;
    d->draining = false;
    d->ended = false;
    return true;
}

qint64 AudioDecoder::lengthFrames() const { return d->length; }

} // namespace lumi::audio
