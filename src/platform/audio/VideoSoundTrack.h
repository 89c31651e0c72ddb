#pragma once
// The sound track of a video slide, played through the sound library on the channel kept for it, so
// that it mixes with the slide sounds. The video's painter may follow its position.
#include <QString>
#include <memory>

namespace lumi::audio {

class VideoSoundTrack {
public:
    // Null when the library is not started or the file has no sound track; the video then plays mute.
    static std::unique_ptr<VideoSoundTrack> open(const QString& videoPath);
    ~VideoSoundTrack();
    VideoSoundTrack(const VideoSoundTrack&) = delete;
    VideoSoundTrack& operator=(const VideoSoundTrack&) = delete;

    bool play();
    void pause();
    void resume();
    // Milliseconds from the start of the track; -1 when the library cannot say.
    int positionMs();
    int lengthMs();

private:
    explicit VideoSoundTrack(int stream) : m_stream(stream) {}
    int m_stream = 0;
    bool m_playing = false;
};

} // namespace lumi::audio
