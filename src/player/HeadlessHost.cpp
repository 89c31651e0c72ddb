/*
 * Runs the player's event loop on a virtual clock instead of a window. Each pass of runModal
 * handles one posted message, or else the messages of other threads, or else picks the earliest
 * due item among scripted input, the slide timer, the video, the slide sounds and the screen-saver
 * timer, moves the clock to it and dispatches it. Transition frames and video pictures are painted
 * into a screen image, which is handed to the options' frame sink. The constructor installs a
 * virtual clock when the current one is not virtual and seeds the random transition picks; the
 * destructor removes the clock hooks again. Other threads announce a message with
 * expectThreadMessage before they post it, so the loop waits for it.
 */
#include "player/HeadlessHost.h"

#include "platform/audio/VideoSoundTrack.h"
#include "platform/video/VideoPlayer.h"
#include "player/Letterbox.h"
#include "player/SlideSounds.h"
#include "sound/SoundThreads.h"
#include "transitions/Random.h"

#include <QCoreApplication>
#include <QPainter>
#include <algorithm>

namespace lumi::player {

// Plays a video slide in virtual time: its pictures are painted into the frame rectangle of the
// screen at their times, and the end is reported when the video's length has passed.
class HeadlessMediaPlayer final : public MediaPlayer {
public:
    explicit HeadlessMediaPlayer(HeadlessHost& host) : m_host(host) {}

    // Any earlier video is closed first. The first picture is decoded now, so nextEventUs knows
    // when it is due. When no sound track is opened, the later calls skip the sound.
    bool open(const QString& fileName, const QRect& displayRect, QString& error) override {
        close();
        m_file = platform::video::VideoPlayerFile::open(fileName, error);
        if (!m_file) return false;
        m_rect = displayRect;
        m_positionUs = 0;
        // Its sound plays through the sound library, so it is mixed with the slide sounds.
        m_soundTrack = audio::VideoSoundTrack::open(fileName);
        m_soundStarted = false;
        m_haveFrame = m_file->nextFrame(m_frame, m_framePtsMs);
        return true;
    }
    void play() override {
        if (!m_file) return;
        m_playing = true;
        m_paused = false;
        // m_startUs is the virtual time of the video's position 0: with 2 s already played and the
        // clock at 10 s, it becomes 8 s, and picture times are added to it.
        m_startUs = m_host.m_clock->nowUs() - m_positionUs;
        if (m_soundTrack) {
            // A track is started only once; every later play resumes it from where it was paused.
            if (m_soundStarted)
                m_soundTrack->resume();
            else
                m_soundStarted = m_soundTrack->play();
        }
    }
    void pause() override {
        if (!m_playing) return;
        // The position played so far is kept, so that play() can rebuild m_startUs after the
        // pause.
        m_positionUs = m_host.m_clock->nowUs() - m_startUs;
        m_playing = false;
        m_paused = true;
        if (m_soundTrack)
            m_soundTrack->pause();
    }
    void resume() override {
        // Only a paused video resumes; an opened video that was never played stays stopped.
        if (m_paused) play();
    }
    void close() override {
        m_file.reset();
        m_soundTrack.reset();
        m_soundStarted = false;
        m_playing = m_paused = m_haveFrame = false;
    }
    bool isOpen() const override { return bool(m_file); }
    bool isPlaying() const override { return m_playing; }
    bool isPaused() const override { return m_paused; }

    // When something happens next: the next picture is due, or the end.
    std::optional<qint64> nextEventUs() const {
        if (!m_playing) return std::nullopt;
        // For example, start at 5 s, next picture at 40 ms and length 3000 ms give 5.04 s; with no
        // picture left, it is the end at 8 s.
        const qint64 endUs = m_startUs + m_file->durationMs() * 1000;
        if (m_haveFrame) return std::min(endUs, m_startUs + m_framePtsMs * 1000);
        return endUs;
    }

    // Called by runModal once the clock has reached nextEventUs. A due picture is painted over the
    // frame rectangle, sent to the sink, and the next one is decoded. Otherwise the time reached
    // was the end, and ended() is reported.
    void fire() {
        const qint64 now = m_host.m_clock->nowUs();
        if (m_haveFrame && m_startUs + m_framePtsMs * 1000 <= now) {
            QPainter p(&m_host.m_screen);
            p.drawImage(m_rect, m_frame);
            p.end();
            m_host.emitScreen();
            m_haveFrame = m_file->nextFrame(m_frame, m_framePtsMs);
            return;
        }
        m_playing = false;
        ended();
    }

private:
    HeadlessHost& m_host;
    std::unique_ptr<platform::video::VideoPlayerFile> m_file;
    std::unique_ptr<audio::VideoSoundTrack> m_soundTrack;
    bool m_soundStarted = false;
    QRect m_rect;
    QImage m_frame;
    qint64 m_framePtsMs = 0;
    bool m_haveFrame = false;
    bool m_playing = false;
    bool m_paused = false;
    qint64 m_startUs = 0;
    qint64 m_positionUs = 0;
};

HeadlessHost::HeadlessHost(HeadlessOptions options) : m_options(std::move(options)) {
    // An existing virtual clock is shared. Otherwise a new one becomes the global clock, and the
    // destructor clears it again.
    if (platform::clock().isVirtual()) {
        m_clock = &platform::clock();
    } else {
        m_ownClock = std::make_unique<platform::VirtualClock>();
        platform::setClock(m_ownClock.get());
        m_clock = m_ownClock.get();
    }
    // Time moved by a transition's frames stops at each moment a fade or a watcher waits for, so the
    // sound does the same at the same virtual time in every run.
    m_virtualClock = dynamic_cast<platform::VirtualClock*>(m_clock);
    if (m_virtualClock)
        m_virtualClock->setCatchUp(sound::quiesceSoundThreads);
    // Random transitions and styles are drawn the same way in every run.
    transitions::seedRandom(m_options.randomSeed);
    // The canvas is the letterboxed part of the screen for the show's aspect ratio; its top-left
    // is the offset used when copying it to the screen.
    m_canvasRect = letterboxCanvas(m_options.screenSize, m_options.aspectRatio, m_options.dpi);
    m_canvas = QImage(m_canvasRect.size(), QImage::Format_RGB32);
    m_canvas.fill(Qt::black);
    m_screen = QImage(m_options.screenSize, QImage::Format_RGB32);
    m_screen.fill(Qt::black);
    m_media = std::make_unique<HeadlessMediaPlayer>(*this);
}

HeadlessHost::~HeadlessHost() {
    // The media player goes first, while the clock it reads is still installed.
    m_media.reset();
    if (m_virtualClock)
        m_virtualClock->setCatchUp(nullptr);
    // Only a clock this host installed is cleared from the global slot.
    if (m_ownClock) platform::setClock(nullptr);
}

MediaPlayer& HeadlessHost::mediaPlayer() {
    return *m_media;
}

void HeadlessHost::postMessage(PlayerMessage message) {
    m_posted.push_back(message);
}

void HeadlessHost::expectThreadMessage() {
    const std::lock_guard lock(m_threadMutex);
    // Each announced message raises the count; takeThreadMessages waits until postThreadMessage
    // has brought it back to zero or below.
    ++m_threadMessagesDue;
}

void HeadlessHost::postThreadMessage(PlayerMessage message) {
    const std::lock_guard lock(m_threadMutex);
    m_fromThreads.push_back(message);
    --m_threadMessagesDue;
    m_threadPosted.notify_all();
}

bool HeadlessHost::takeThreadMessages() {
    // Virtual time stands still while another thread works: its message arrives before anything that
    // happens later, however long the work takes.
    std::unique_lock lock(m_threadMutex);
    // Returns at once when no announced message is outstanding.
    m_threadPosted.wait(lock, [this] { return m_threadMessagesDue <= 0; });
    if (m_fromThreads.empty())
        return false;
    // runModal calls this only when its own queue is empty, so these messages are handled next, in
    // the order they were posted.
    m_posted.insert(m_posted.end(), m_fromThreads.begin(), m_fromThreads.end());
    m_fromThreads.clear();
    return true;
}

void HeadlessHost::setTimer(PlayerTimer timer, bool enabled, int intervalMs) {
    Timer& t = m_timers[int(timer)];
    t.enabled = enabled;
    // An interval below 1 ms counts as 1 ms. The due time is set only on enabling, so a disabled
    // timer keeps its old due time and interval.
    t.intervalUs = qint64(std::max(intervalMs, 1)) * 1000;
    if (enabled) t.dueUs = m_clock->nowUs() + t.intervalUs;
}

void HeadlessHost::emitScreen() {
    if (m_options.frameSink) m_options.frameSink(m_screen, m_clock->nowMs());
}

void HeadlessHost::canvasChanged() {
    // During an overlay the transition presents its own frames, so a changed canvas is copied to
    // the screen only by endOverlay.
    if (m_overlay) return;
    QPainter p(&m_screen);
    p.drawImage(m_canvasRect.topLeft(), m_canvas);
    p.end();
    emitScreen();
}

void HeadlessHost::present(const QImage& frame, const QRect& rect) {
    const QRect r = rect.intersected(frame.rect());
    // Only a frame of the screen's size and format, covering the whole screen from the canvas
    // origin, replaces the image. Any other frame is drawn clipped to its rectangle and shifted by
    // the canvas offset.
    if (r.translated(m_canvasRect.topLeft()) == m_screen.rect() && frame.size() == m_screen.size() &&
        frame.format() == m_screen.format()) {
        m_screen = frame; // the whole screen: shared, not copied
    } else {
        QPainter p(&m_screen);
        p.drawImage(r.topLeft() + m_canvasRect.topLeft(), frame, r);
    }
    // Each frame costs frameCostUs of virtual time before it reaches the sink, so with a cost
    // above zero the frames of a transition get distinct times.
    m_clock->sleepFor(m_options.frameCostUs);
    emitScreen();
}

void HeadlessHost::endOverlay() {
    m_overlay = false;
    // Copies the canvas once more, as its changes during the overlay were held back.
    canvasChanged();
}

void HeadlessHost::showPausePrompt(const QString& resumeCaption) {
    m_promptVisible = true;
    m_promptCaption = resumeCaption;
}

MenuCommand HeadlessHost::popupMenu(QPoint, QPoint) {
    // The scripted viewer dismisses the menu; its commands come as Menu:... entries.
    ++m_menuPopups;
    return MenuCommand::None;
}

std::optional<int> HeadlessHost::goToSlide(show::TSlideShow&, int selectedIndex) {
    m_goToPreselection = selectedIndex;
    // The answer set by a GoTo or GoToCancel input is used once; a later call without a new input
    // gets nullopt, like a cancel.
    return std::exchange(m_goToAnswer, std::nullopt);
}

// Reports input that is already due but not yet dispatched. A key ends the scan, keeping a
// mouseDown set by an earlier entry. Clicks, resume and abort only set mouseDown, and menu and
// go-to entries are not reported.
PlayerHost::WaitingInput HeadlessHost::peekInput() {
    WaitingInput waiting;
    const qint64 now = m_clock->nowUs();
    for (size_t i = m_nextInput; i < m_options.script.size() && m_options.script[i].ms * 1000 <= now; ++i) {
        const ScriptedInput& input = m_options.script[i];
        if (input.kind == ScriptedInput::Kind::Key) {
            waiting.key = input.key;
            return waiting;
        }
        using K = ScriptedInput::Kind;
        if (input.kind == K::Click || input.kind == K::RightClick || input.kind == K::Resume ||
            input.kind == K::Abort)
            waiting.mouseDown = true;
    }
    return waiting;
}

void HeadlessHost::dispatchInput(PlayerEvents& events, const ScriptedInput& input) {
    using K = ScriptedInput::Kind;
    switch (input.kind) {
    case K::Key:
        events.FormKeyDown(input.key);
        break;
    case K::Click:
        events.SlideCanvasMouseDown(MouseButton::Left);
        break;
    case K::RightClick:
        events.SlideCanvasMouseDown(MouseButton::Right);
        break;
    case K::Menu:
        events.menuCommand(input.menu);
        break;
    case K::Resume:
        // Resume and Abort act only while the pause prompt shows; otherwise the entry is used up
        // with no effect.
        if (m_promptVisible) events.btnResumeClick();
        break;
    case K::Abort:
        if (m_promptVisible) events.btnAbortClick();
        break;
    case K::GoTo:
    case K::GoToCancel:
        // The answer waits in m_goToAnswer for goToSlide; a GoTo entry carries the slide index in
        // its key field.
        m_goToAnswer = input.kind == K::GoTo ? std::optional<int>(input.key) : std::nullopt;
        events.menuCommand(MenuCommand::GoToSlide);
        break;
    }
}

void HeadlessHost::stop(PlayerEvents& events) {
    // The viewer stops the show; a paused show is aborted from its prompt.
    if (m_promptVisible)
        events.btnAbortClick();
    else
        events.FormKeyDown(vk::Escape);
    // Then the posted messages are drained: a Close that FormCloseQuery accepts closes the form,
    // and when none are left the form is closed anyway. Messages other than Close and
    // ShowNextSlide are dropped. The guard stops after 1000 messages.
    for (int guard = 0; !m_closed && guard < 1000; ++guard) {
        if (m_posted.empty()) {
            events.FormClose();
            m_closed = true;
            break;
        }
        const PlayerMessage message = m_posted.front();
        m_posted.pop_front();
        if (message == PlayerMessage::Close) {
            if (events.FormCloseQuery()) {
                events.FormClose();
                m_closed = true;
            }
        } else if (message == PlayerMessage::ShowNextSlide) {
            events.ShowNextSlide();
        }
    }
}

void HeadlessHost::runModal(PlayerEvents& events) {
    m_closed = false;
    events.FormShow();
    events.FormActivate();
    enum class Source { Input, SlideTimer, Video, Sound, ScreenSaver };
    while (!m_closed) {
        // Whatever other threads handed to the main thread through Qt's queue is handled first.
        QCoreApplication::sendPostedEvents();
        // One main-thread message per pass, before thread messages and timers, so whatever a
        // handler posts runs before time moves on.
        if (!m_posted.empty()) {
            const PlayerMessage message = m_posted.front();
            m_posted.pop_front();
            switch (message) {
            case PlayerMessage::StartShow:
                events.StartShow();
                break;
            case PlayerMessage::ShowNextSlide:
                events.ShowNextSlide();
                break;
            case PlayerMessage::PictureReady:
                events.PictureReady();
                break;
            case PlayerMessage::Close:
                // A Close that FormCloseQuery refuses is dropped, and the loop goes on.
                if (events.FormCloseQuery()) {
                    events.FormClose();
                    m_closed = true;
                }
                break;
            }
            continue;
        }
        if (takeThreadMessages())
            continue;
        // The earliest of what waits; at equal times input first, as it was queued before the timer.
        std::optional<qint64> best;
        Source source = Source::ScreenSaver;
        auto consider = [&](std::optional<qint64> due, Source s) {
            // The comparison is strict, so at equal times the earlier consider call wins: input,
            // then slide timer, video, sounds and the screen-saver timer.
            if (due && (!best || *due < *best)) {
                best = due;
                source = s;
            }
        };
        if (m_nextInput < m_options.script.size())
            consider(m_options.script[m_nextInput].ms * 1000, Source::Input);
        if (m_timers[int(PlayerTimer::Slide)].enabled)
            consider(m_timers[int(PlayerTimer::Slide)].dueUs, Source::SlideTimer);
        consider(m_media->nextEventUs(), Source::Video);
        if (m_sounds) consider(m_sounds->nextReportUs(), Source::Sound);
        if (!best) {
            // Only the keep-awake timer is left: the show waits for a viewer who will not come.
            stop(events);
            break;
        }
        // Considered only after that check, so the keep-awake timer alone never keeps the run
        // going.
        if (m_timers[int(PlayerTimer::ScreenSaver)].enabled)
            consider(m_timers[int(PlayerTimer::ScreenSaver)].dueUs, Source::ScreenSaver);
        // With untilMs 5000 and the next item at 6 s, the clock moves to exactly 5 s and the show
        // is stopped there; an item at exactly 5 s still runs.
        if (m_options.untilMs >= 0 && *best > m_options.untilMs * 1000) {
            m_clock->sleepFor(std::max<qint64>(0, m_options.untilMs * 1000 - m_clock->nowUs()));
            stop(events);
            break;
        }
        // The clock never goes back: an overdue item runs at the current time.
        m_clock->sleepFor(std::max<qint64>(0, *best - m_clock->nowUs()));
        switch (source) {
        case Source::Input:
            // The index moves on before dispatch, so a peekInput inside the handler no longer sees
            // this entry.
            dispatchInput(events, m_options.script[m_nextInput++]);
            break;
        case Source::SlideTimer: {
            Timer& t = m_timers[int(PlayerTimer::Slide)];
            // The next due time adds the interval to the old due time, not to the current time. It
            // is moved before the handler runs, so a setTimer inside the handler takes precedence.
            t.dueUs += t.intervalUs;
            events.SlideTimerTimer();
            break;
        }
        case Source::Video:
            m_media->fire();
            break;
        case Source::Sound:
            m_sounds->deliverDueReports();
            break;
        case Source::ScreenSaver: {
            Timer& t = m_timers[int(PlayerTimer::ScreenSaver)];
            t.dueUs += t.intervalUs;
            events.ScreenSaverTimerTimer();
            break;
        }
        }
    }
}

} // namespace lumi::player
