/*
 * Writes a slide show to a video file through FFmpeg. open takes the codecs and muxer from the
 * container table, then sets up the video and sound encoders, the colour converter, a resampler
 * and a sample fifo, and writes the header. The caller loads a picture with setPicture and writes
 * it once per output frame with writePicture, which stamps consecutive frame numbers. addSound
 * resamples interleaved 16-bit stereo to 48 kHz in the encoder's format and encodes every full
 * encoder-sized block. finish flushes the resampler, encodes sound up to the pictures' length,
 * drains both encoders and writes the trailer. Packets of both streams go through one interleaving
 * writer.
 */
#include "platform/encode/VideoEncoder.h"

#include "platform/FfmpegHandles.h"
#include "platform/encode/PictureConverter.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <vector>

namespace lumi::encode {

namespace {

using platform::ffmpeg::CodecPtr;
using platform::ffmpeg::errorText;
using platform::ffmpeg::FramePtr;
using platform::ffmpeg::PacketPtr;

// The encoded sound is always 48 kHz, whatever rate the mix arrives at.
constexpr int SoundRate = 48000;

struct ContainerRow {
    Container container;
    const char* extension;
    const char* format;
    const char* videoCodec;
    const char* soundCodec;
    int soundBitRate;
};

constexpr ContainerRow Containers[] = {
    {Container::Mp4, "mp4", "mp4", "libx264", "aac", 192000},
    {Container::Matroska, "mkv", "matroska", "libx264", "aac", 192000},
    {Container::WebM, "webm", "webm", "libvpx-vp9", "libopus", 128000},
};

// The find_if result is dereferenced, so every Container passed here must have a row in
// Containers.
const ContainerRow& rowOf(Container container) {
    return *std::find_if(std::begin(Containers), std::end(Containers),
                         [container](const ContainerRow& r) { return r.container == container; });
}

// Closes the file if it was opened, so an encoder dropped after avio_open still closes it.
struct OutputFree {
    void operator()(AVFormatContext* c) const {
        if (c->pb)
            avio_closep(&c->pb);
        avformat_free_context(c);
    }
};
struct ResampleFree {
    void operator()(SwrContext* c) const { swr_free(&c); }
};
struct FifoFree {
    void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};

QString codecMissing(const char* name) {
    return QStringLiteral("this FFmpeg build has no %1 encoder").arg(QString::fromLatin1(name));
}

} // namespace

bool containerForName(const QString& fileName, Container& container) {
    // The text after the last dot, lowercased: "Show.MP4" gives "mp4".
    const QString suffix = fileName.section(u'.', -1).toLower();
    // Without a dot, section returns the whole name, so a file called "mp4" would otherwise match.
    if (!fileName.contains(u'.'))
        return false;
    for (const ContainerRow& row : Containers)
        if (suffix == QLatin1String(row.extension)) {
            container = row.container;
            return true;
        }
    return false;
}

struct VideoEncoder::Impl {
    EncoderSettings settings;
    std::unique_ptr<AVFormatContext, OutputFree> output;
    CodecPtr video;
    CodecPtr sound;
    AVStream* videoStream = nullptr;
    AVStream* soundStream = nullptr;
    std::unique_ptr<PictureConverter> converter;
    std::unique_ptr<SwrContext, ResampleFree> resample;
    std::unique_ptr<AVAudioFifo, FifoFree> fifo;
    FramePtr picture{av_frame_alloc()};
    FramePtr block{av_frame_alloc()};
    PacketPtr packet{av_packet_alloc()};
    // av_samples_alloc makes one block and splits it across the plane pointers, so only planes[0]
    // is freed.
    std::vector<uint8_t*> planes; // resampler output, one pass
    // Counted in sound frames per channel, not bytes.
    int planeCapacity = 0;
    // Pictures written so far, which is also the next picture's timestamp in units of 1/fps.
    qint64 nextPicture = 0;
    qint64 nextSample = 0; // sound frames encoded, at SoundRate
    bool finished = false;

    ~Impl() { freePlanes(); }

    void freePlanes() {
        if (!planes.empty() && planes[0])
            av_freep(&planes[0]);
        planes.clear();
        planeCapacity = 0;
    }

    // Sends `frame` (null: flush) and writes every packet the encoder has ready.
    bool send(AVCodecContext* codec, AVStream* stream, AVFrame* frame, QString& error) {
        // The muxer may pick its own stream time base while writing the header, so each packet is
        // rescaled from the codec's.
        int rc = avcodec_send_frame(codec, frame);
        if (rc < 0) {
            error = QStringLiteral("encoding failed: %1").arg(errorText(rc));
            return false;
        }
        for (;;) {
            rc = avcodec_receive_packet(codec, packet.get());
            // EAGAIN means the encoder wants more input. EOF comes only after a flush. Both end
            // this round without error.
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return true;
            if (rc < 0) {
                error = QStringLiteral("encoding failed: %1").arg(errorText(rc));
                return false;
            }
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            rc = av_interleaved_write_frame(output.get(), packet.get());
            if (rc < 0) {
                error = QStringLiteral("cannot write: %1").arg(errorText(rc));
                return false;
            }
        }
    }

    // Encodes `count` frames from the fifo (padded with silence when it holds fewer).
    bool encodeSoundBlock(int count, QString& error) {
        // Releases the previous block's buffer, which the encoder may still reference, so each
        // block gets a fresh one.
        av_frame_unref(block.get());
        block->nb_samples = count;
        block->format = sound->sample_fmt;
        block->sample_rate = sound->sample_rate;
        av_channel_layout_copy(&block->ch_layout, &sound->ch_layout);
        if (int rc = av_frame_get_buffer(block.get(), 0); rc < 0) {
            error = errorText(rc);
            return false;
        }
        // Silenced before reading, so a short fifo leaves the tail silent: 300 frames read into a
        // 1024-frame block leaves 724 silent.
        av_samples_set_silence(block->data, 0, count, 2, AVSampleFormat(block->format));
        av_audio_fifo_read(fifo.get(), reinterpret_cast<void**>(block->data), count);
        // The sound time base is 1/48000, so the timestamp is simply the count of frames encoded
        // before.
        block->pts = nextSample;
        nextSample += count;
        return send(sound.get(), soundStream, block.get(), error);
    }

    bool drainFullBlocks(QString& error) {
        // Encodes only whole encoder frames; a remainder smaller than frame_size waits in the fifo
        // for more sound or for finish.
        while (av_audio_fifo_size(fifo.get()) >= sound->frame_size)
            if (!encodeSoundBlock(sound->frame_size, error))
                return false;
        return true;
    }
};

VideoEncoder::VideoEncoder(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
VideoEncoder::~VideoEncoder() = default;

qint64 VideoEncoder::picturesWritten() const { return m_impl->nextPicture; }

std::unique_ptr<VideoEncoder> VideoEncoder::open(const EncoderSettings& settings, QString& error) {
    // The encoders' chatter would cover the progress bar; errors come back as values.
    if (av_log_get_level() > AV_LOG_ERROR)
        av_log_set_level(AV_LOG_ERROR);
    const ContainerRow& row = rowOf(settings.container);
    // 4:2:0 halves both dimensions for chroma, so an odd width or height is refused, as is an
    // empty size.
    if (settings.size.width() % 2 || settings.size.height() % 2 || settings.size.isEmpty()) {
        error = QStringLiteral("the picture size must be even in width and height");
        return nullptr;
    }
    const AVCodec* videoCodec = avcodec_find_encoder_by_name(row.videoCodec);
    if (!videoCodec) {
        error = codecMissing(row.videoCodec);
        return nullptr;
    }
    const AVCodec* soundCodec = avcodec_find_encoder_by_name(row.soundCodec);
    if (!soundCodec) {
        error = codecMissing(row.soundCodec);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->settings = settings;
    const QByteArray path = settings.path.toLocal8Bit();
    AVFormatContext* made = nullptr;
    if (int rc = avformat_alloc_output_context2(&made, nullptr, row.format, path.constData()); rc < 0) {
        error = errorText(rc);
        return nullptr;
    }
    impl->output.reset(made);
    // Muxers that want codec headers up front make both encoders put them in extradata.
    const bool globalHeader = made->oformat->flags & AVFMT_GLOBALHEADER;

    // Pictures: 4:2:0 in the colours of HD video, tagged so that players convert them back the same way.
    impl->video.reset(avcodec_alloc_context3(videoCodec));
    AVCodecContext* v = impl->video.get();
    v->width = settings.size.width();
    v->height = settings.size.height();
    v->pix_fmt = AV_PIX_FMT_YUV420P;
    // With a time base of 1/fps, a picture's timestamp is just its index.
    v->time_base = AVRational{1, settings.fps};
    v->framerate = AVRational{settings.fps, 1};
    v->colorspace = AVCOL_SPC_BT709;
    v->color_primaries = AVCOL_PRI_BT709;
    v->color_trc = AVCOL_TRC_BT709;
    v->color_range = AVCOL_RANGE_MPEG;
    // Zero lets the encoder choose its own thread count.
    v->thread_count = 0;
    if (globalHeader)
        v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const QByteArray crf = QByteArray::number(settings.crf);
    if (settings.container == Container::WebM) {
        // Constant quality: VP9 takes its crf only with no target bit rate.
        v->bit_rate = 0;
        av_opt_set(v->priv_data, "crf", crf.constData(), 0);
        av_opt_set(v->priv_data, "deadline", "good", 0);
        av_opt_set(v->priv_data, "cpu-used", "5", 0);
        av_opt_set(v->priv_data, "row-mt", "1", 0);
    } else {
        av_opt_set(v->priv_data, "crf", crf.constData(), 0);
        // Slides are mostly still: a fast preset loses little (the file grows, not the quality at the
        // same crf) and keeps export ahead of real time on two cores.
        av_opt_set(v->priv_data, "preset", "superfast", 0);
    }
    // Returning here drops impl, whose deleters free everything made so far.
    if (int rc = avcodec_open2(v, videoCodec, nullptr); rc < 0) {
        error = QStringLiteral("cannot start the %1 encoder: %2")
                    .arg(QLatin1String(row.videoCodec), errorText(rc));
        return nullptr;
    }

    impl->sound.reset(avcodec_alloc_context3(soundCodec));
    AVCodecContext* a = impl->sound.get();
    a->sample_rate = SoundRate;
    a->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    // Takes the encoder's first listed sample format, or planar float when it lists none.
    a->sample_fmt = soundCodec->sample_fmts ? soundCodec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    a->bit_rate = row.soundBitRate;
    a->time_base = AVRational{1, SoundRate};
    if (globalHeader)
        a->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int rc = avcodec_open2(a, soundCodec, nullptr); rc < 0) {
        error = QStringLiteral("cannot start the %1 encoder: %2")
                    .arg(QLatin1String(row.soundCodec), errorText(rc));
        return nullptr;
    }

    // Video is added first and takes stream index 0; sound takes 1.
    impl->videoStream = avformat_new_stream(made, nullptr);
    impl->soundStream = avformat_new_stream(made, nullptr);
    if (!impl->videoStream || !impl->soundStream) {
        error = QStringLiteral("out of memory");
        return nullptr;
    }
    // Parameters are copied only after the encoders are open, so the copies include the extradata
    // that open produced.
    avcodec_parameters_from_context(impl->videoStream->codecpar, v);
    impl->videoStream->time_base = v->time_base;
    impl->videoStream->avg_frame_rate = v->framerate;
    avcodec_parameters_from_context(impl->soundStream->codecpar, a);
    impl->soundStream->time_base = a->time_base;

    impl->converter = PictureConverter::make(settings.size);
    if (!impl->converter) {
        error = QStringLiteral("cannot convert the pictures' colours");
        return nullptr;
    }
    impl->picture->format = v->pix_fmt;
    impl->picture->width = v->width;
    impl->picture->height = v->height;
    if (int rc = av_frame_get_buffer(impl->picture.get(), 0); rc < 0) {
        error = errorText(rc);
        return nullptr;
    }
    // A black first picture means a writePicture before any setPicture still writes a defined
    // frame.
    QImage black(settings.size, QImage::Format_RGB32);
    black.fill(Qt::black);
    impl->converter->convert(black, impl->picture.get());

    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* swr = nullptr;
    // Input is interleaved S16 stereo at the settings' rate. Output is the sound encoder's format
    // at 48000 Hz.
    if (swr_alloc_set_opts2(&swr, &stereo, a->sample_fmt, SoundRate, &stereo, AV_SAMPLE_FMT_S16,
                            settings.soundRate, 0, nullptr) < 0 ||
        swr_init(swr) < 0) {
        swr_free(&swr);
        error = QStringLiteral("cannot resample the sound to %1 Hz").arg(SoundRate);
        return nullptr;
    }
    impl->resample.reset(swr);
    // The initial capacity is at least 1024 frames; writes to the fifo grow it as needed.
    impl->fifo.reset(av_audio_fifo_alloc(a->sample_fmt, 2, std::max(a->frame_size, 1024)));
    if (!impl->fifo) {
        error = QStringLiteral("out of memory");
        return nullptr;
    }

    // The file is created only after every encoder, converter and buffer has been set up.
    if (int rc = avio_open(&made->pb, path.constData(), AVIO_FLAG_WRITE); rc < 0) {
        error = QStringLiteral("cannot create the file: %1").arg(errorText(rc));
        return nullptr;
    }
    AVDictionary* options = nullptr;
    // The index goes to the front so that the video starts playing before it is all downloaded.
    if (settings.container == Container::Mp4)
        av_dict_set(&options, "movflags", "+faststart", 0);
    const int rc = avformat_write_header(made, &options);
    av_dict_free(&options);
    if (rc < 0) {
        error = QStringLiteral("cannot write: %1").arg(errorText(rc));
        return nullptr;
    }
    return std::unique_ptr<VideoEncoder>(new VideoEncoder(std::move(impl)));
}

// av_frame_make_writable gives the frame a buffer of its own if the encoder still holds the
// previous one, so conversion cannot change a queued picture.
bool VideoEncoder::setPicture(const QImage& picture, QString& error) {
    Impl& d = *m_impl;
    Q_ASSERT(picture.size() == d.settings.size && picture.depth() == 32);
    if (int rc = av_frame_make_writable(d.picture.get()); rc < 0) {
        error = errorText(rc);
        return false;
    }
    d.converter->convert(picture, d.picture.get());
    return true;
}

// The same loaded picture may be written many times, one frame each, while a slide holds still.
bool VideoEncoder::writePicture(QString& error) {
    Impl& d = *m_impl;
    d.picture->pts = d.nextPicture++;
    return d.send(d.video.get(), d.videoStream, d.picture.get(), error);
}

bool VideoEncoder::addSound(const qint16* frames, int count, QString& error) {
    Impl& d = *m_impl;
    // An upper bound on output frames for count input frames plus the resampler's delay. For
    // example, 4410 frames at 44100 Hz give a little over 4800.
    const int room = swr_get_out_samples(d.resample.get(), count);
    // The planes only grow; a smaller request reuses the existing buffer.
    if (room > d.planeCapacity) {
        d.freePlanes();
        d.planes.assign(2, nullptr);
        if (av_samples_alloc(d.planes.data(), nullptr, 2, room, d.sound->sample_fmt, 0) < 0) {
            d.planes.clear();
            error = QStringLiteral("out of memory");
            return false;
        }
        d.planeCapacity = room;
    }
    const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(frames)};
    // A null input with count 0 makes swr_convert flush what the resampler still holds.
    const int made = swr_convert(d.resample.get(), d.planes.data(), room, frames ? in : nullptr, count);
    if (made < 0) {
        error = QStringLiteral("cannot resample the sound: %1").arg(errorText(made));
        return false;
    }
    av_audio_fifo_write(d.fifo.get(), reinterpret_cast<void**>(d.planes.data()), made);
    return d.drainFullBlocks(error);
}

bool VideoEncoder::finish(QString& error) {
    Impl& d = *m_impl;
    // finished is set before any work, so the body runs at most once.
    if (d.finished)
        return true;
    d.finished = true;
    // What the resampler still holds, then exactly the pictures' length of sound.
    if (!addSound(nullptr, 0, error))
        return false;
    // The sound length that matches the pictures: 250 pictures at 25 fps give 250 * 48000 / 25 =
    // 480000 frames.
    const qint64 wanted = d.nextPicture * SoundRate / d.settings.fps;
    qint64 left = wanted - d.nextSample;
    // Encoders that accept a short last frame get exactly what is left. Others get a full
    // frame_size block padded with silence. For example, with 300 left and frame_size 1024, that
    // is a 300-frame block, or a 1024-frame block holding 724 silent frames.
    const bool smallLast = d.sound->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE ||
                           d.sound->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
    while (left > 0) {
        const int count = int(std::min<qint64>(left, d.sound->frame_size));
        if (!d.encodeSoundBlock(smallLast ? count : d.sound->frame_size, error))
            return false;
        left -= count;
    }
    // A null frame flushes each encoder and writes its remaining packets, video first, then sound.
    if (!d.send(d.video.get(), d.videoStream, nullptr, error))
        return false;
    if (!d.send(d.sound.get(), d.soundStream, nullptr, error))
        return false;
    if (int rc = av_write_trailer(d.output.get()); rc < 0) {
        error = QStringLiteral("cannot write: %1").arg(errorText(rc));
        return false;
    }
    // The file is closed here so write errors surface; afterwards pb is null and OutputFree skips
    // closing it.
    if (int rc = avio_closep(&d.output->pb); rc < 0) {
        error = QStringLiteral("cannot write: %1").arg(errorText(rc));
        return false;
    }
    return true;
}

} // namespace lumi::encode
