#pragma once
// The media player of video slides in the window: decodes the video and paints each picture into
// its rectangle of the window at its time; reports the end of playback.
#include "platform/audio/VideoSoundTrack.h"
#include "platform/video/VideoPlayer.h"
#include "player/PlayerHost.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <memory>

namespace lumi::player::window {

class TSlidePrepForm;

class PlayerMediaPlayer final : public player::MediaPlayer {
public:
    explicit PlayerMediaPlayer(TSlidePrepForm& window);
    ~PlayerMediaPlayer() override;

    bool open(const QString& fileName, const QRect& displayRect, QString& error) override;
    void play() override;
    void pause() override;
    void resume() override;
    void close() override;
    bool isOpen() const override { return bool(m_file); }
    bool isPlaying() const override { return m_playing; }
    bool isPaused() const override { return m_paused; }

private:
    void tick();
    qint64 positionMs() const;

    TSlidePrepForm& m_window;
    std::unique_ptr<platform::video::VideoPlayerFile> m_file;
    // The video's sound, through the sound library beside the slide sounds; none when mute.
    std::unique_ptr<audio::VideoSoundTrack> m_soundTrack;
    bool m_soundStarted = false;
    QRect m_rect;
    QImage m_next;
    qint64 m_nextPtsMs = 0;
    bool m_haveNext = false;
    bool m_playing = false;
    bool m_paused = false;
    qint64 m_positionMs = 0; // at the last pause
    QElapsedTimer m_sinceStart;
    QTimer m_timer;
};

} // namespace lumi::player::window
