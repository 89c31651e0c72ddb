#pragma once
// Decoding side of video slides: opens a video file through FFmpeg and hands out its pictures with
// their presentation times, for a host to paint at those times.
#include <QImage>
#include <QString>
#include <memory>

namespace lumi::platform::video {

class VideoPlayerFile {
public:
    ~VideoPlayerFile();
    VideoPlayerFile(const VideoPlayerFile&) = delete;
    VideoPlayerFile& operator=(const VideoPlayerFile&) = delete;

    // The file's first video stream; null with the media system's reason when it cannot be opened or
    // holds no video.
    static std::unique_ptr<VideoPlayerFile> open(const QString& path, QString& error);

    // Length of the video in milliseconds (the container's, else the stream's).
    qint64 durationMs() const { return m_durationMs; }
    QSize size() const;
    // The next picture, converted to RGB32, and its time in ms from the start; false at the end.
    bool nextFrame(QImage& frame, qint64& ptsMs);

private:
    struct Impl;
    explicit VideoPlayerFile(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
    qint64 m_durationMs = 0;
};

} // namespace lumi::platform::video
