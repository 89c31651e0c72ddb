/*
 * Plays a video file by keeping one decoded picture ahead and handing it to the window when its
 * time comes, with the video's sound track started beside it. The position is the time saved at
 * the last pause plus the time since play. A single-shot precise timer calls tick, which paints
 * due pictures, reads the next one and rearms for its time, or reports the end. open closes any
 * earlier file first, and close clears the window's video picture.
 */
#include "player/window/PlayerMediaPlayer.h"

#include "player/window/PlayerWindow.h"

namespace lumi::player::window {

PlayerMediaPlayer::PlayerMediaPlayer(TSlidePrepForm& window) : m_window(window) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
}

PlayerMediaPlayer::~PlayerMediaPlayer() = default;

bool PlayerMediaPlayer::open(const QString& fileName, const QRect& displayRect, QString& error) {
    // Drops any file already open, so only one video plays at a time.
    close();
    m_file = platform::video::VideoPlayerFile::open(fileName, error);
    if (!m_file)
        return false;
    m_rect = displayRect;
    m_positionMs = 0;
    m_soundTrack = audio::VideoSoundTrack::open(fileName);
    m_soundStarted = false;
    // The first picture is read ahead so tick knows when it is due.
    m_haveNext = m_file->nextFrame(m_next, m_nextPtsMs);
    return true;
}

qint64 PlayerMediaPlayer::positionMs() const {
    // Between plays the position stays frozen at the value saved by pause.
    return m_playing ? m_positionMs + m_sinceStart.elapsed() : m_positionMs;
}

void PlayerMediaPlayer::play() {
    if (!m_file)
        return;
    m_playing = true;
    m_paused = false;
    m_sinceStart.start();
    if (m_soundTrack) {
        // The first play starts the sound; later plays after a pause resume it.
        if (m_soundStarted)
            m_soundTrack->resume();
        else
            m_soundStarted = m_soundTrack->play();
    }
    tick();
}

void PlayerMediaPlayer::pause() {
    if (!m_playing)
        return;
    m_positionMs = positionMs();
    m_playing = false;
    m_paused = true;
    m_timer.stop();
    if (m_soundTrack)
        m_soundTrack->pause();
}

void PlayerMediaPlayer::resume() {
    if (m_paused)
        play();
}

void PlayerMediaPlayer::close() {
    m_timer.stop();
    const bool wasOpen = bool(m_file);
    m_file.reset();
    m_soundTrack.reset();
    m_soundStarted = false;
    m_playing = m_paused = m_haveNext = false;
    if (wasOpen)
        m_window.showVideoFrame(QImage(), m_rect);
}

void PlayerMediaPlayer::tick() {
    if (!m_playing)
        return;
    const qint64 now = positionMs();
    // Paint the latest picture that is due; late pictures are skipped.
    bool painted = false;
    while (m_haveNext && m_nextPtsMs <= now) {
        // The first due picture is always painted; later ones only within 40 ms of now. At now 500
        // with pictures at 400, 440 and 470: 400 is painted, 440 skipped (480 ≤ 500), 470 painted.
        if (!painted || m_nextPtsMs + 40 > now) {
            m_window.showVideoFrame(m_next, m_rect);
            painted = true;
        }
        m_haveNext = m_file->nextFrame(m_next, m_nextPtsMs);
    }
    // The end is the later of the stated duration and the pending picture's time, so a picture
    // stamped past the duration is still shown.
    const qint64 end = std::max<qint64>(m_file->durationMs(), m_haveNext ? m_nextPtsMs : 0);
    if (!m_haveNext && now >= end) {
        m_playing = false;
        ended();
        return;
    }
    const qint64 due = m_haveNext ? m_nextPtsMs : end;
    // Waits 1 to 1000 ms; a longer gap wakes once a second and works out the wait again.
    m_timer.start(int(std::clamp<qint64>(due - now, 1, 1000)));
}

} // namespace lumi::player::window
