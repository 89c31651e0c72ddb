#pragma once
// The player without a window: virtual time, scripted input, every presented frame handed to a sink.
// Messages, timers and input are dispatched in the order the window would see them.
#include "platform/Clock.h"
#include "player/KeyScript.h"
#include "player/ModalHost.h"

#include <QImage>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace lumi::player {

class HeadlessMediaPlayer;

struct HeadlessOptions {
    QSize screenSize{1024, 768};
    double aspectRatio = 0.75; // the show's
    int dpi = 96;
    // Virtual time each presented frame costs.
    qint64 frameCostUs = 0;
    std::vector<ScriptedInput> script;
    // The run ends (as if stopped) when virtual time would pass this; negative: no limit.
    qint64 untilMs = -1;
    // Where the random picks of transitions (from the pool, random styles) start: a run repeats exactly.
    quint32 randomSeed = 1;
    // Receives the whole screen after each presented frame, with the time in ms.
    std::function<void(const QImage& screen, qint64 ms)> frameSink;
};

class HeadlessHost final : public ModalHost, private transitions::TransitionSurface {
public:
    explicit HeadlessHost(HeadlessOptions options);
    ~HeadlessHost() override;

    void runModal(PlayerEvents& events) override;
    void attachSounds(SlideSounds* sounds) override { m_sounds = sounds; }

    // PlayerHost
    void postMessage(PlayerMessage message) override;
    void expectThreadMessage() override;
    void postThreadMessage(PlayerMessage message) override;
    void setTimer(PlayerTimer timer, bool enabled, int intervalMs) override;
    transitions::TransitionSurface& surface() override { return *this; }
    QRect canvasRect() const override { return m_canvasRect; }
    QSize screenSize() const override { return m_options.screenSize; }
    void canvasChanged() override;
    void setCursorVisible(bool visible) override {
        m_cursorVisible = visible;
        m_cursorHistory.push_back(visible);
    }
    void showPausePrompt(const QString& resumeCaption) override;
    void hidePausePrompt() override { m_promptVisible = false; }
    MenuCommand popupMenu(QPoint pointer, QPoint at) override;
    std::optional<int> goToSlide(show::TSlideShow& show, int selectedIndex) override;
    void openHelp(const QString& helpFile) override { m_helpOpened = helpFile; }
    bool isActive() const override { return true; }
    void keepAwake() override { ++m_keepAwakeCount; }
    WaitingInput peekInput() override;
    MediaPlayer& mediaPlayer() override;

    // What a test may look at.
    const QImage& screen() const { return m_screen; }
    bool cursorVisible() const { return m_cursorVisible; }
    const std::vector<bool>& cursorHistory() const { return m_cursorHistory; }
    bool promptVisible() const { return m_promptVisible; }
    const QString& promptCaption() const { return m_promptCaption; }
    int keepAwakeCount() const { return m_keepAwakeCount; }
    int menuPopups() const { return m_menuPopups; }
    std::optional<int> lastGoToPreselection() const { return m_goToPreselection; }
    const QString& helpOpened() const { return m_helpOpened; }
    qint64 nowMs() const { return m_clock->nowMs(); }

private:
    // TransitionSurface: SlideCanvas.
    QImage& canvas() override { return m_canvas; }
    void beginOverlay() override { m_overlay = true; }
    void present(const QImage& frame, const QRect& rect) override;
    void endOverlay() override;

    struct Timer {
        bool enabled = false;
        qint64 dueUs = 0;
        qint64 intervalUs = 0;
    };
    void dispatchInput(PlayerEvents& events, const ScriptedInput& input);
    bool takeThreadMessages();
    void emitScreen();
    void stop(PlayerEvents& events);

    friend class HeadlessMediaPlayer;
    HeadlessOptions m_options;
    std::unique_ptr<platform::VirtualClock> m_ownClock;
    platform::Clock* m_clock = nullptr;
    platform::VirtualClock* m_virtualClock = nullptr; // m_clock when it is one
    QRect m_canvasRect;
    QImage m_canvas;
    QImage m_screen;
    bool m_overlay = false;
    std::deque<PlayerMessage> m_posted;
    // Messages of other threads: held apart until the main thread's own are handled and every announced
    // one has come, so that they arrive at the same point of each run.
    std::mutex m_threadMutex;
    std::condition_variable m_threadPosted;
    int m_threadMessagesDue = 0;
    std::deque<PlayerMessage> m_fromThreads;
    Timer m_timers[2];
    size_t m_nextInput = 0;
    std::optional<int> m_goToAnswer;
    std::optional<int> m_goToPreselection;
    bool m_closed = false;
    bool m_cursorVisible = true;
    std::vector<bool> m_cursorHistory;
    bool m_promptVisible = false;
    QString m_promptCaption;
    QString m_helpOpened;
    int m_keepAwakeCount = 0;
    int m_menuPopups = 0;
    std::unique_ptr<HeadlessMediaPlayer> m_media;
    SlideSounds* m_sounds = nullptr;
};

} // namespace lumi::player
