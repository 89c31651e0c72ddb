#pragma once
// What the player core asks of the platform, and what the platform tells the core. Two hosts
// implement it: the full-screen window and the headless host (virtual time, scripted input).
#include "transitions/TransitionSurface.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

namespace lumi::show {
class TSlideShow;
}

namespace lumi::player {

// The window's posted messages (WM_STARTSHOW $8004, WM_SHOWNEXTSLIDE $8003, and WM_CLOSE), and the
// preloading thread's report that the next slide's picture is ready.
enum class PlayerMessage { StartShow, ShowNextSlide, Close, PictureReady };
enum class PlayerTimer { Slide, ScreenSaver };
// The pop-up menu's commands; None when it was dismissed.
enum class MenuCommand { None, Back, Forward, GoToSlide, Pause, Stop };
enum class MouseButton { Left, Right, Middle };

// Virtual-key codes the core works with; hosts translate their keys into these.
namespace vk {
constexpr int Back = 8, Return = 13, Pause = 19, Escape = 27, Space = 32, Left = 37, Right = 39, P = 80,
              Numpad1 = 97, F1 = 112;
}

// The media player of video slides (Animate1): plays a file into a rectangle of the window and
// reports the end of playback through onEnd while notification is on.
class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;
    // False with the media system's reason when the file cannot be opened.
    virtual bool open(const QString& fileName, const QRect& displayRect, QString& error) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual bool isPlaying() const = 0;
    virtual bool isPaused() const = 0;
    void setNotify(bool on) { m_notify = on; }

    std::function<void()> onEnd;

protected:
    // Hosts call this when playback reaches the end.
    void ended() {
        if (m_notify && onEnd) {
            m_notify = false;
            onEnd();
        }
    }

private:
    bool m_notify = false;
};

class PlayerHost {
public:
    virtual ~PlayerHost() = default;

    virtual void postMessage(PlayerMessage message) = 0;
    // A message another thread will post (the preloading thread's report): announced on the main thread
    // once that thread runs, and posted from it by postThreadMessage, which any thread may call. The
    // headless host lets no virtual time pass while an announced message is still to come, so that
    // its runs repeat exactly.
    virtual void expectThreadMessage() {}
    virtual void postThreadMessage(PlayerMessage message) = 0;
    // Enabled: (re)starts the timer with the interval from now; otherwise stops it.
    virtual void setTimer(PlayerTimer timer, bool enabled, int intervalMs) = 0;

    // SlideCanvas as the transition sees it; its picture has the canvas's size.
    virtual transitions::TransitionSurface& surface() = 0;
    // SlideCanvas's place in the window, and the screen's size.
    virtual QRect canvasRect() const = 0;
    virtual QSize screenSize() const = 0;
    // Whatever changed the canvas outside a transition reaches the screen.
    virtual void canvasChanged() {}

    virtual void setCursorVisible(bool visible) = 0;
    virtual void showPausePrompt(const QString& resumeCaption) = 0;
    virtual void hidePausePrompt() = 0;
    // Moves the pointer to `pointer`, pops the menu up at `at` (window coordinates) and returns the
    // command chosen.
    virtual MenuCommand popupMenu(QPoint pointer, QPoint at) = 0;
    // The Go To Slide dialog, modal; the chosen index, or none after Cancel. `selectedIndex` may be
    // -1 (no preselection).
    virtual std::optional<int> goToSlide(show::TSlideShow& show, int selectedIndex) = 0;
    virtual void openHelp(const QString& helpFile) = 0;

    // The window is the active window (keep-awake works only then) and keeps the display awake.
    virtual bool isActive() const = 0;
    virtual void keepAwake() = 0;

    // Peeks at waiting input without removing it: the first key down (its virtual-key code), or
    // else whether a mouse button press waits.
    struct WaitingInput {
        std::optional<int> key;
        bool mouseDown = false;
    };
    virtual WaitingInput peekInput() = 0;
    // Around a transition: input that arrives meanwhile is held and handled afterwards.
    virtual void transitionStarted() {}
    virtual void transitionEnded() {}

    virtual MediaPlayer& mediaPlayer() = 0;
};

// What a host delivers to the core: messages, timers and input, by their handler names.
class PlayerEvents {
public:
    virtual ~PlayerEvents() = default;
    virtual void FormShow() = 0;
    virtual void FormActivate() = 0;
    virtual void StartShow() = 0;
    virtual void ShowNextSlide() = 0;
    virtual void PictureReady() = 0;
    virtual void SlideTimerTimer() = 0;
    virtual void ScreenSaverTimerTimer() = 0;
    virtual void FormKeyDown(int key) = 0;
    virtual void SlideCanvasMouseDown(MouseButton button) = 0;
    virtual void menuCommand(MenuCommand command) = 0;
    virtual void btnResumeClick() = 0;
    virtual void btnAbortClick() = 0;
    // True when the window may close now.
    virtual bool FormCloseQuery() = 0;
    virtual void FormClose() = 0;
};

} // namespace lumi::player
