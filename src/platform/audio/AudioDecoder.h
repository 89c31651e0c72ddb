#pragma once
// Decodes one sound file (or a byte range of it) to interleaved stereo float at the output rate.
// Any format FFmpeg reads; a decode error ends the stream instead of stopping anything else.
#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

namespace lumi::audio {

class AudioDecoder {
public:
    // `length` 0 = to the end of the file. Null when the file is missing or holds no decodable audio.
    static std::unique_ptr<AudioDecoder> open(const QString& path, qint64 offset, qint64 length, int outputRate);
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    // Appends up to `maxFrames` stereo frames to `out`; returns how many. 0 = the stream has ended.
    int read(std::vector<float>& out, int maxFrames);
    // The output frame the next `read` starts with.
    qint64 nextFrame() const;
    // The next `read` starts at output frame `frame`; false if the file cannot seek there.
    bool seekToFrame(qint64 frame);
    qint64 lengthFrames() const;

    struct Impl;

private:
    explicit AudioDecoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace lumi::audio
