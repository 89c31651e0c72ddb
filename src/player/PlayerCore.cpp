// The start of a show, the step, the duration rules, the slide timer, video slides and closing.
#include "player/PlayerCore.h"

#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "player/DurationRules.h"
#include "player/MediaKinds.h"
#include "player/PlayerObserver.h"
#include "player/ZipAccess.h"
#include "show/SlideShow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace lumi::player {

using namespace lumi::show;

// m_resultIndex starts at startIndex, so a run that closes before any step reports the start
// index.
PlayerCore::PlayerCore(TSlideShow& show, int startIndex, ZipAccess* zipComponent, PlayerHost& host,
                       PlayerEngines engines, SlideSounds& sounds)
    : CurrentShow(show), StartIndex(startIndex), ZipComponent(zipComponent), m_host(host),
      m_engines(std::move(engines)), m_sounds(sounds), m_resultIndex(startIndex) {
    // FormCreate
    ResetRun();
    // Hooks this core into the sounds and into the media player's end event. The destructor
    // unhooks both before the core goes away.
    m_sounds.setEvents(this);
    m_host.mediaPlayer().onEnd = [this] { Animate1Stop(); };
}

PlayerCore::~PlayerCore() {
    m_host.mediaPlayer().onEnd = nullptr;
    m_sounds.setEvents(nullptr);
    // A preload still running refers to the show and the picture, so destruction waits for it to
    // end.
    if (LoadThread) LoadThread->waitFor();
}

qint64 PlayerCore::nowMs() const {
    return platform::clock().nowMs();
}

void PlayerCore::ResetRun() {
    // The start effect of a run is never prepared, so executing it draws nothing: it is left out.
    PictureRegion.reset();
    m_stopping = false;
    m_pausing = false;
    PreparedSlide.reset();
    // Destroying a load thread waits for it, so the reset can block until the preload ends.
    LoadThread.reset();
    PictureStream.reset();
    m_prepareWanted = false;
}

void PlayerCore::FormShow() {
    setScreenSaverTimer(true);
    // The show starts from a posted message, after the window has been shown.
    m_host.postMessage(PlayerMessage::StartShow);
}

void PlayerCore::FormActivate() {
    // The help file beside the program: the original help format, or an HTML or PDF file of that name.
    const QDir folder(QCoreApplication::applicationDirPath());
    m_helpFile.clear();
    // The first existing file in this order wins; if none exists, m_helpFile stays empty.
    for (const char* ext : {".HLP", ".hlp", ".html", ".htm", ".pdf"}) {
        const QString path = folder.filePath(QStringLiteral("Lumivarquenstade") + QLatin1String(ext));
        if (QFileInfo::exists(path)) {
            m_helpFile = path;
            break;
        }
    }
}

// Exactly one of the two calls runs. forceVisible shows the cursor whatever HideCursor says;
// otherwise the cursor follows HideCursor.
void PlayerCore::UpdateCursor(bool forceVisible) {
    if (forceVisible || !HideCursor) m_host.setCursorVisible(true);
    if (!forceVisible && HideCursor) m_host.setCursorVisible(false);
}

void PlayerCore::setSlideTimer(bool enabled, int interval) {
    // The interval is kept because SlideTimerTimer subtracts it from m_remainingTime when the
    // timer fires.
    m_slideTimerInterval = interval;
    m_host.setTimer(PlayerTimer::Slide, enabled, interval);
    if (enabled && m_observer) m_observer->timer(nowMs(), interval);
}

void PlayerCore::setScreenSaverTimer(bool enabled) {
    m_screenSaverTimerEnabled = enabled;
    m_host.setTimer(PlayerTimer::ScreenSaver, enabled, 2000);
}

void PlayerCore::ScreenSaverTimerTimer() {
    if (m_host.isActive()) m_host.keepAwake();
}

void PlayerCore::StartShow() {
    // The first transition starts from black.
    const QSize screen = m_host.screenSize();
    m_nextImage = QImage(screen, QImage::Format_RGB32);
    m_nextImage.fill(Qt::black);
    m_host.surface().canvas().fill(Qt::black);
    m_host.canvasChanged();
    platform::clock().sleepFor(250 * 1000);
    m_nextIndex = StartIndex;
    m_resultIndex = StartIndex;
    CurrentShow.setPlaying(true);
    StartPreload();
    // The first slide is preloaded and then prepared, and the sounds are synced to its index, all
    // before the first step is posted.
    PrepareNextSlide();
    m_sounds.SyncSoundsTo(m_nextIndex);
    UpdateCursor(CurrentShow.ShowMouseCursor);
    m_host.postMessage(PlayerMessage::ShowNextSlide);
}

void PlayerCore::ShowNextSlide() {
    const qint64 stepStart = nowMs();
    // A pause shows the cursor, pauses the sounds and any playing video, and shows the prompt. No
    // step is taken.
    if (m_pausing) {
        UpdateCursor(true);
        m_sounds.pauseAll();
        MediaPlayer& media = m_host.mediaPlayer();
        if (media.isPlaying()) {
            media.setNotify(false);
            media.pause();
        }
        const TSlide* shown = CurrentShow.slide(m_currentIndex);
        m_host.showPausePrompt(QStringLiteral("Slide Show paused at Slide no. %1 %2. Click here to resume.")
                                   .arg(m_currentIndex + 1)
                                   .arg(shown->FileNamePart()));
        if (m_observer) m_observer->pause(stepStart, m_currentIndex);
        return;
    }
    // m_pausing is clear here, so SlideTimerTimer, called through AdvanceNow, posts Close.
    if (m_stopping) {
        m_sounds.StopSounds();
        AdvanceNow();
        return;
    }

    m_remainingTime = 0;
    // The timer or the viewer got ahead of the preloading thread: wait for it now.
    if (m_prepareWanted)
        PrepareNextSlide();
    // Taking the slide empties PreparedSlide, which later decides whether a new preparation is
    // asked for.
    std::unique_ptr<TSlide> s = std::move(PreparedSlide);
    if (!s) {
        // Nothing is left to show (the index ran past the end): the show ends here.
        m_stopping = true;
        AdvanceNow();
        return;
    }
    if (m_observer) m_observer->step(stepStart, m_nextIndex, s->FileName);
    // m_currentIndex changes only after the transition, so during the transition it still names
    // the previous slide.
    const bool timerRuns = ShowSlide(*s);
    m_currentIndex = m_nextIndex;
    AdvanceIndex();
    // If a stop came while the slide was shown, SlideTimerTimer disables the timer and, unless a
    // pause was asked for, posts Close.
    if (m_stopping) SlideTimerTimer();
    if (m_nextIndex < CurrentShow.count() && !m_stopping) StartPreload();
    // The rule sets m_remainingTime, which is then cut into timer slices. Under TimeLeft, an
    // Additional_Time of 5000 with 1200 ms spent since stepStart leaves 3800.
    applyDurationRule(*s, stepStart);
    setSlideTimer(timerRuns, timerSlice(m_remainingTime));
    // Without repeat, reaching the end marks the slide on screen as the last, so its timer leads
    // to Close instead of another step.
    if (m_nextIndex >= CurrentShow.count() && !RepeatShow)
        m_stopping = true; // the slide on screen is the last
    if (isVideoFile(s->FileName)) {
        startVideo(*s);
        // startVideo has already asked for the next preparation before it tried to open the file.
        if (!m_host.mediaPlayer().isOpen()) return; // the error was reported; the slide waits for the viewer
    }
    if (!m_stopping && !PreparedSlide)
        PrepareNextSlideWhenReady();
}

bool PlayerCore::ShowSlide(TSlide& s) {
    // The style-sheet transition option makes the show-wide transition replace the slide's own.
    TTransition& tr =
        inSet(s.Style_Sheet_Options, ssTransition) ? CurrentShow.StyleSheet->Transition : s.Transition;
    if (s.Displayable()) {
        transitions::TransitionSurface& surface = m_host.surface();
        const QSize canvasSize = surface.canvas().size();
        // NextImage is composed at the canvas's size: stretching it is sharing it.
        QImage newPicture;
        // Pan transitions take the image at its composed size. Otherwise a smooth rescale to the
        // canvas is done only when the sizes differ.
        if (tr.TransitionType() == ttPan || m_nextImage.size() == canvasSize)
            newPicture = m_nextImage;
        else
            newPicture = m_nextImage.scaled(canvasSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The region is lent to the transition for this run only and is released right after it.
        tr.Region = PictureRegion.get();
        const qint64 started = nowMs();
        m_host.transitionStarted();
        m_engines.runTransition(
            tr, newPicture, surface, &s, [this] { return CanAbortTransition(); },
            CurrentShow.StyleSheet->TransitionPool);
        m_host.transitionEnded();
        if (m_observer)
            m_observer->transition(started, tr.TransitionNumber, transitionTypeName(tr.TransitionType()),
                                   tr.Milliseconds, nowMs() - started);
        tr.Region = nullptr;
        PictureRegion.reset();
    }
    // A stop during the transition starts no sound and leaves the timer off.
    if (m_stopping) return false;
    const bool video = isVideoFile(s.FileName) && s.Displayable();
    // A video slide whose rule waits on a sound is switched to elapsed time with 3000 ms, so that
    // Animate1Stop waits that long after the video ends.
    if (video && durationRule(s.Duration).soundRole >= 0) {
        s.Duration = sdTimeElapsed;
        s.Additional_Time = 3000;
    }
    m_sounds.ManageSound(s, false, true, true);
    const DurationRule& rule = durationRule(s.Duration);
    // With a sound role, the timer runs only when that sound is absent. For a video slide the
    // timer is never started here; the video's end starts it.
    const bool timerRuns = rule.soundRole < 0 ? rule.timerWithoutSound : !m_sounds.hasCurrent(rule.soundRole);
    return timerRuns && !video;
}

void PlayerCore::applyDurationRule(TSlide& s, qint64 stepStart) {
    const DurationRule& rule = durationRule(s.Duration);
    const int a = s.Additional_Time;
    // A present sound takes over the timing: its end is reported, or a sync point is set at
    // Additional_Time. m_remainingTime is left alone.
    if (rule.soundRole >= 0 && m_sounds.hasCurrent(rule.soundRole)) {
        if (rule.withSound == SoundWait::End)
            m_sounds.reportEnd(rule.soundRole);
        else if (rule.withSound == SoundWait::Sync)
            m_sounds.setSyncPoint(rule.soundRole, a);
        return;
    }
    switch (rule.withoutSound) {
    case TimeRule::Unchanged:
        break;
    case TimeRule::TimeLeft:
        // Measured from the step start: the transition and the next slide's composition count.
        m_remainingTime = int(a - (nowMs() - stepStart));
        break;
    case TimeRule::SyncFallback:
        m_remainingTime = SyncFallbackMs;
        break;
    }
}

void PlayerCore::SlideTimerTimer() {
    // The timer is stopped first and restarted only for the next slice, so each slice fires once.
    setSlideTimerEnabled(false);
    MediaPlayer& media = m_host.mediaPlayer();
    media.setNotify(false);
    if (media.isOpen()) media.close();
    if (m_stopping && !m_pausing) {
        m_host.postMessage(PlayerMessage::Close);
        return;
    }
    // Each firing subtracts the slice that just ran. The slide advances once nothing is left;
    // otherwise the next slice is capped at MaxTimerSliceMs.
    m_remainingTime -= m_slideTimerInterval;
    if (m_remainingTime <= 0)
        ShowNextSlide();
    else
        setSlideTimer(true, std::min(m_remainingTime, MaxTimerSliceMs));
}

void PlayerCore::AdvanceNow() {
    // With the remainder at zero, SlideTimerTimer steps or closes at once.
    setSlideTimerEnabled(false);
    m_remainingTime = 0;
    SlideTimerTimer();
}

void PlayerCore::AdvanceIndex() {
    const int count = CurrentShow.count();
    for (;;) {
        ++m_nextIndex;
        if (m_nextIndex >= count) {
            // After wrapping the first slide is taken whatever its schedule says.
            if (RepeatShow) m_nextIndex = 0;
            return;
        }
        // Slides whose schedule is not active now are skipped.
        if (CurrentShow.slide(m_nextIndex)->Schedule.IsActiveNow()) return;
    }
}

void PlayerCore::startVideo(TSlide& s) {
    if (!m_stopping)
        PrepareNextSlideWhenReady();
    QString file = s.FileName;
    // In an archive show the video may exist only in the working folder, so it is looked up there
    // ignoring case.
    if (!QFileInfo::exists(file) && ZipComponent)
        file = findFileIgnoringCase(QDir(ZipComponent->ExtrBaseDir()).filePath(s.FileNamePart()));
    // The frame is in canvas coordinates; the media player paints in window coordinates.
    const QRect frame =
        QRect(s.FrameLeft, s.FrameTop, s.FrameWidth, s.FrameHeight).translated(m_host.canvasRect().topLeft());
    MediaPlayer& media = m_host.mediaPlayer();
    QString error;
    if (!media.open(file, frame, error)) {
        platform::showError(QCoreApplication::applicationName(), error);
        return;
    }
    // With notify on, the end of the video reaches onEnd, which the constructor set to
    // Animate1Stop.
    media.setNotify(true);
    media.play();
    if (m_observer) m_observer->video(nowMs(), QStringLiteral("play"), file);
}

void PlayerCore::Animate1Stop() {
    MediaPlayer& media = m_host.mediaPlayer();
    media.close();
    if (m_observer) m_observer->video(nowMs(), QStringLiteral("end"), QString());
    // The slide stays Additional_Time ms after its video. A zero becomes 1 ms, so that the timer
    // still fires.
    const int a = CurrentShow.slide(m_currentIndex)->Additional_Time;
    // RemainingTime is left alone: a longer remainder keeps the slide longer.
    setSlideTimer(true, a == 0 ? 1 : a);
}

void PlayerCore::SoundEnded(int role) {
    const TSlide* p = CurrentShow.slide(m_currentIndex);
    const DurationRule& rule = durationRule(p->Duration);
    // Only the sound that the slide's rule waits on counts; any other sound ending is ignored.
    if (rule.soundRole != role) return;
    // A synced slide advances at once; otherwise the slide stays Additional_Time ms more after its
    // sound.
    m_remainingTime = rule.withSound == SoundWait::Sync ? 0 : p->Additional_Time;
    setSlideTimer(true, timerSlice(m_remainingTime));
}

void PlayerCore::SyncReached() {
    // The remainder is cleared only after this call, so SlideTimerTimer still sees the old value.
    SlideTimerTimer();
    m_remainingTime = 0;
}

bool PlayerCore::FormCloseQuery() {
    // While stopping, the close is allowed. Otherwise Escape starts the stop, and its Close
    // message closes the window later.
    if (m_stopping) return true;
    // Closing the window any other way ends the show through the normal stop path.
    FormKeyDown(vk::Escape);
    return false;
}

void PlayerCore::FormClose() {
    MediaPlayer& media = m_host.mediaPlayer();
    if (media.isOpen()) {
        media.setNotify(false);
        media.close();
    }
    setSlideTimerEnabled(false);
    setScreenSaverTimer(false);
    m_sounds.StopSounds();
    PreparedSlide.reset();
    m_prepareWanted = false;
    // The load thread is joined before the picture stream and region are released.
    if (LoadThread) {
        LoadThread->waitFor();
        LoadThread.reset();
    }
    PictureStream.reset();
    PictureRegion.reset();
    CurrentShow.setPlaying(false);
    m_nextImage = QImage();
    UpdateCursor(true);
    // The observer gets the result index that ResultIndex() will report.
    if (m_observer) m_observer->close(nowMs(), m_resultIndex);
}

} // namespace lumi::player
