#pragma once
// The player window's logic without widgets: the start of a show, one step per slide, the duration
// rules and the slide timer, navigation, pause, Go To Slide, preloading and the close path. It decides
// what comes next and when; the host (the full-screen window or the headless host) displays.
#include "player/ImageLoadThread.h"
#include "player/PlayerEngines.h"
#include "player/PlayerHost.h"
#include "player/SlideSounds.h"

#include <QByteArray>
#include <QImage>
#include <QRegion>
#include <memory>

namespace lumi::player {

class PlayerObserver;
class ZipAccess;

class PlayerCore final : public PlayerEvents, public SoundEvents {
public:
    // Construction and FormCreate: the show is not owned, nor are the host, the engines' targets,
    // the sounds, the zip component and the observer.
    PlayerCore(show::TSlideShow& show, int startIndex, ZipAccess* zipComponent, PlayerHost& host,
               PlayerEngines engines, SlideSounds& sounds);
    ~PlayerCore() override;

    void setObserver(PlayerObserver* observer) { m_observer = observer; }
    void setRepeatShow(bool repeat) { RepeatShow = repeat; }
    void setHideCursor(bool hide) { HideCursor = hide; }

    // The host's events.
    void FormShow() override;
    void FormActivate() override;
    void StartShow() override;
    void ShowNextSlide() override;
    void PictureReady() override;
    void SlideTimerTimer() override;
    void ScreenSaverTimerTimer() override;
    void FormKeyDown(int key) override;
    void SlideCanvasMouseDown(MouseButton button) override;
    void menuCommand(MenuCommand command) override;
    void btnResumeClick() override;
    void btnAbortClick() override;
    bool FormCloseQuery() override;
    void FormClose() override;
    void Animate1Stop();

    // The sound side's reports.
    void SoundEnded(int role) override;
    void SyncReached() override;

    // Menu commands.
    void Back1Click();
    void Forward1Click();
    void GoToSlide1Click();
    void Pause1Click();
    void Stop1Click();

    void UpdateCursor(bool forceVisible);
    // Asked by the transition between frames.
    bool CanAbortTransition();

    int ResultIndex() const { return m_resultIndex; }

private:
    void ResetRun();
    bool ShowSlide(show::TSlide& s);
    void applyDurationRule(show::TSlide& s, qint64 stepStart);
    void AdvanceIndex();
    void AdvanceNow();
    void PrepareNextSlide();
    void PrepareNextSlideWhenReady();
    void StartPreload();
    void ComposeSlide(show::TSlide& s, QImage& bitmap);
    void deleteExtractedPictures();
    void startVideo(show::TSlide& s);
    void goBack();
    void setSlideTimer(bool enabled, int interval);
    void setSlideTimerEnabled(bool enabled) { setSlideTimer(enabled, m_slideTimerInterval); }
    void setScreenSaverTimer(bool enabled);
    qint64 nowMs() const;

    show::TSlideShow& CurrentShow;
    const int StartIndex;
    ZipAccess* ZipComponent;
    PlayerHost& m_host;
    PlayerEngines m_engines;
    SlideSounds& m_sounds;
    PlayerObserver* m_observer = nullptr;

    int m_nextIndex = 0;
    int m_currentIndex = 0;
    int m_resultIndex;
    bool RepeatShow = false;
    bool HideCursor = false;
    QImage m_nextImage;
    std::unique_ptr<show::TSlide> PreparedSlide;
    std::unique_ptr<QRegion> PictureRegion;
    // The stream outlives the thread that writes it (members die in reverse order).
    std::unique_ptr<render::PreloadedPicture> PictureStream;
    std::unique_ptr<TImageLoadThread> LoadThread;
    // The next slide is to be composed as soon as the preloading thread has its picture ready.
    bool m_prepareWanted = false;
    int m_remainingTime = 0;
    bool m_stopping = false;
    bool m_pausing = false;

    int m_slideTimerInterval = 1000;
    bool m_screenSaverTimerEnabled = false;
    QString m_helpFile;
};

} // namespace lumi::player
