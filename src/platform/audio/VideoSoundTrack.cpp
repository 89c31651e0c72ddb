/*
 * Ties one library stream to a video's sound track. open creates the stream, play starts it on the
 * reserved channel, and pause, resume and the position queries act on that stream or channel. The
 * destructor stops and closes the stream.
 */
#include "platform/audio/VideoSoundTrack.h"

#include "platform/audio/SoundLibrary.h"

namespace lumi::audio {

std::unique_ptr<VideoSoundTrack> VideoSoundTrack::open(const QString& videoPath) {
    const StreamHandle stream = soundLibrary().streamOpen(videoPath, ModeNormal, 0, 0);
    if (stream == 0)
        return nullptr;
    return std::unique_ptr<VideoSoundTrack>(new VideoSoundTrack(stream));
}

VideoSoundTrack::~VideoSoundTrack() {
    SoundLibrary& library = soundLibrary();
    library.streamStop(m_stream);
    library.streamClose(m_stream);
}

bool VideoSoundTrack::play() {
    SoundLibrary& library = soundLibrary();
    // Started paused so the volume can be set before any sound plays. Only landing on the reserved
    // channel counts as playing.
    const int channel = library.streamPlayEx(VideoTrackChannel, m_stream, 0, true);
    m_playing = channel == VideoTrackChannel;
    if (m_playing) {
        library.setVolume(channel, 255);
        library.setPaused(channel, false);
    }
    return m_playing;
}

// Without a successful play, pause and resume do nothing.
void VideoSoundTrack::pause() {
    if (m_playing)
        soundLibrary().setPaused(VideoTrackChannel, true);
}

void VideoSoundTrack::resume() {
    if (m_playing)
        soundLibrary().setPaused(VideoTrackChannel, false);
}

int VideoSoundTrack::positionMs() { return soundLibrary().streamGetTime(m_stream); }

int VideoSoundTrack::lengthMs() { return soundLibrary().streamGetLengthMs(m_stream); }

} // namespace lumi::audio
