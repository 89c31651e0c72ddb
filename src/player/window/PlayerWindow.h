#pragma once
// The full-screen player window (TSlidePrepForm): a frameless window on the current screen that
// shows SlideCanvas letterboxed between black bars, runs the two timers, turns the viewer's keys and
// clicks into the core's events, and holds input that arrives during a transition until it has ended.
#include "player/ModalHost.h"

#include <QImage>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>

class QEventLoop;
class QPushButton;
class QTimer;

namespace lumi::show {
class TSlide;
}
namespace lumi::platform::qt {
class PlayerKeepAwake;
}

namespace lumi::player::window {

class PlayerMediaPlayer;

// Draws one cell of the Go To Slide list.
using CellPainter =
    std::function<void(QPainter& painter, show::TSlide& slide, int index, bool selected, const QRect& rect)>;

class TSlidePrepForm final : public QWidget,
                             public player::ModalHost,
                             private transitions::TransitionSurface {
public:
    explicit TSlidePrepForm(double aspectRatio, CellPainter cellPainter = {});
    ~TSlidePrepForm() override;

    void runModal(player::PlayerEvents& events) override;

    // PlayerHost
    void postMessage(player::PlayerMessage message) override;
    // Qt's posting is safe from any thread.
    void postThreadMessage(player::PlayerMessage message) override { postMessage(message); }
    void setTimer(player::PlayerTimer timer, bool enabled, int intervalMs) override;
    transitions::TransitionSurface& surface() override { return *this; }
    QRect canvasRect() const override { return m_canvasRect; }
    QSize screenSize() const override;
    void canvasChanged() override;
    void setCursorVisible(bool visible) override;
    void showPausePrompt(const QString& resumeCaption) override;
    void hidePausePrompt() override;
    player::MenuCommand popupMenu(QPoint pointer, QPoint at) override;
    std::optional<int> goToSlide(show::TSlideShow& show, int selectedIndex) override;
    void openHelp(const QString& helpFile) override;
    bool isActive() const override;
    void keepAwake() override;
    WaitingInput peekInput() override;
    void transitionStarted() override;
    void transitionEnded() override;
    player::MediaPlayer& mediaPlayer() override;

    // The video picture the media player shows over the canvas.
    void showVideoFrame(const QImage& frame, const QRect& rect);

    // For tests: the picture on screen.
    QImage grabScreen() const;
    bool promptVisible() const;
    QString promptCaption() const;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // TransitionSurface
    QImage& canvas() override { return m_canvas; }
    void beginOverlay() override;
    void present(const QImage& frame, const QRect& rect) override;
    void endOverlay() override;

    // Input and messages for the core, held while a transition runs.
    struct Held {
        enum class Kind { Key, Mouse, Message, SlideTimer, ScreenSaverTimer, Resume, Abort } kind;
        int value = 0;
    };
    void deliver(const Held& held);
    void dispatch(const Held& held);
    void placeButtons();

    double m_aspectRatio;
    CellPainter m_cellPainter;
    player::PlayerEvents* m_events = nullptr;
    QEventLoop* m_loop = nullptr;
    QRect m_canvasRect;
    QImage m_canvas;
    QImage m_front; // what the screen shows while an overlay is up
    bool m_overlay = false;
    bool m_presentedOnce = false;
    QImage m_videoFrame;
    QRect m_videoRect;
    bool m_inTransition = false;
    bool m_closed = false;
    std::deque<Held> m_held;
    QTimer* m_slideTimer;
    QTimer* m_screenSaverTimer;
    QPushButton* m_btnResume;
    QPushButton* m_btnAbort;
    std::unique_ptr<platform::qt::PlayerKeepAwake> m_keepAwake;
    std::unique_ptr<PlayerMediaPlayer> m_media;
};

// Qt's key to the core's virtual-key code; 0 when the core does not know it.
int virtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

} // namespace lumi::player::window
