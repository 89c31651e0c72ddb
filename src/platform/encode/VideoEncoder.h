#pragma once
// Writes a video file: 32-bit pictures and 16-bit stereo sound in, H.264 + AAC (MP4, Matroska) or
// VP9 + Opus (WebM) out, through libavcodec and libavformat.
#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

namespace lumi::encode {

enum class Container { Mp4, Matroska, WebM };

struct EncoderSettings {
    QString path; // the file written (any name: the container is given, not guessed)
    Container container = Container::Mp4;
    QSize size{1920, 1080}; // even width and height (4:2:0 chroma)
    int fps = 30;
    int crf = 20;
    int soundRate = 44100; // rate of the stereo frames handed to addSound
};

// The container an output name asks for by its extension (.mp4, .mkv, .webm); false for others.
bool containerForName(const QString& fileName, Container& container);

class VideoEncoder {
public:
    // Null with `error` set when a codec is missing from the FFmpeg build or the file cannot be made.
    static std::unique_ptr<VideoEncoder> open(const EncoderSettings& settings, QString& error);
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Takes `picture` (32 bits per pixel, of the settings' size) as the one to write from now on; it is
    // converted at once, so the caller may change it afterwards. Black until the first.
    bool setPicture(const QImage& picture, QString& error);
    // Writes the picture taken last as the next frame. False with the reason on failure.
    bool writePicture(QString& error);
    // The next `count` interleaved stereo frames at the settings' sound rate.
    bool addSound(const qint16* frames, int count, QString& error);
    // Ends both streams; the sound is cut or padded with silence to the pictures' length.
    bool finish(QString& error);

    qint64 picturesWritten() const;

    struct Impl;

private:
    explicit VideoEncoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace lumi::encode
