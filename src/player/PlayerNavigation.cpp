// The viewer's controls: keys, mouse, the pop-up menu, the pause prompt and Go To Slide.
#include "player/PlayerCore.h"

#include "platform/Clock.h"
#include "player/PlayerObserver.h"
#include "show/SlideShow.h"

#include <algorithm>
#include <array>
#include <utility>

namespace lumi::player {

namespace {

// Keys that cut a transition short (and are handled once it has ended).
constexpr std::array kAbortKeys{vk::Back,  vk::Return, vk::Pause, vk::Escape,
                                vk::Space, vk::Left,   vk::Right, vk::P};

enum class Request { Pause, Stop, Help };
constexpr std::array<std::pair<int, Request>, 5> kRequestKeys{{
    {vk::Pause, Request::Pause},
    {vk::Space, Request::Pause},
    {vk::P, Request::Pause},
    {vk::Escape, Request::Stop},
    {vk::F1, Request::Help},
}};

enum class Move { Back, Forward };
constexpr std::array<std::pair<int, Move>, 5> kMoveKeys{{
    {vk::Back, Move::Back},
    {vk::Left, Move::Back},
    {vk::Return, Move::Forward},
    {vk::Escape, Move::Forward},
    {vk::Right, Move::Forward},
}};

template <typename Table> auto lookup(const Table& table, int key) -> const typename Table::value_type* {
    const auto it =
        std::find_if(table.begin(), table.end(), [key](const auto& row) { return row.first == key; });
    return it == table.end() ? nullptr : &*it;
}

} // namespace

bool PlayerCore::CanAbortTransition() {
    const PlayerHost::WaitingInput waiting = m_host.peekInput();
    if (waiting.key) return std::find(kAbortKeys.begin(), kAbortKeys.end(), *waiting.key) != kAbortKeys.end();
    return waiting.mouseDown;
}

void PlayerCore::FormKeyDown(int key) {
    // NumPad 1 is the keep-awake key.
    if (key == vk::Numpad1) return;
    if (const auto* row = lookup(kRequestKeys, key)) {
        switch (row->second) {
        case Request::Pause:
            m_pausing = true;
            break;
        case Request::Stop:
            m_stopping = true;
            m_resultIndex = m_currentIndex;
            break;
        case Request::Help:
            if (!m_helpFile.isEmpty()) m_host.openHelp(m_helpFile);
            break;
        }
    }
    if (m_pausing || m_stopping) key = vk::Return;
    if (const auto* row = lookup(kMoveKeys, key)) {
        if (row->second == Move::Back)
            goBack();
        else
            AdvanceNow();
    }
}

void PlayerCore::goBack() {
    // Schedules are not consulted going back; the sounds are rebuilt as if played up to that slide.
    setSlideTimerEnabled(false);
    m_nextIndex = m_currentIndex == 0 ? CurrentShow.count() - 1 : m_currentIndex - 1;
    StartPreload();
    PrepareNextSlide();
    m_stopping = false;
    m_sounds.SyncSoundsTo(m_nextIndex);
    AdvanceNow();
}

void PlayerCore::SlideCanvasMouseDown(MouseButton button) {
    if (button == MouseButton::Left) {
        FormKeyDown(vk::Right);
        return;
    }
    UpdateCursor(true);
    // Dismissing the menu leaves the slide on screen until the next key, click or sound end.
    setSlideTimerEnabled(false);
    const QRect canvas = m_host.canvasRect();
    const QPoint pointer(canvas.left() + canvas.width() / 2 - 2, canvas.top() + canvas.height() / 2 - 2);
    const QPoint at(canvas.width() / 2, canvas.height() / 2);
    menuCommand(m_host.popupMenu(pointer, at));
}

void PlayerCore::menuCommand(MenuCommand command) {
    using Handler = void (PlayerCore::*)();
    static constexpr std::array<std::pair<MenuCommand, Handler>, 5> kMenu{{
        {MenuCommand::Back, &PlayerCore::Back1Click},
        {MenuCommand::Forward, &PlayerCore::Forward1Click},
        {MenuCommand::GoToSlide, &PlayerCore::GoToSlide1Click},
        {MenuCommand::Pause, &PlayerCore::Pause1Click},
        {MenuCommand::Stop, &PlayerCore::Stop1Click},
    }};
    for (const auto& [item, handler] : kMenu)
        if (item == command) (this->*handler)();
}

void PlayerCore::Back1Click() {
    UpdateCursor(false);
    FormKeyDown(vk::Back);
}

void PlayerCore::Forward1Click() {
    UpdateCursor(false);
    FormKeyDown(vk::Right);
}

void PlayerCore::Pause1Click() {
    UpdateCursor(false);
    FormKeyDown(vk::P);
}

void PlayerCore::Stop1Click() {
    UpdateCursor(false);
    FormKeyDown(vk::Escape);
}

void PlayerCore::btnResumeClick() {
    m_host.hidePausePrompt();
    m_pausing = false;
    UpdateCursor(false);
    m_sounds.resumeAll();
    if (m_observer) m_observer->resume(platform::clock().nowMs());
    MediaPlayer& media = m_host.mediaPlayer();
    if (media.isPaused()) {
        // A paused video goes on; its end arms the timer.
        media.setNotify(true);
        media.resume();
    } else {
        m_host.postMessage(PlayerMessage::ShowNextSlide);
    }
}

void PlayerCore::btnAbortClick() {
    m_stopping = true;
    m_pausing = false;
    m_resultIndex = m_currentIndex;
    AdvanceNow();
    m_host.hidePausePrompt();
}

void PlayerCore::GoToSlide1Click() {
    setSlideTimerEnabled(false);
    const bool keepAwake = m_screenSaverTimerEnabled;
    setScreenSaverTimer(false);
    // Nothing may move the show while the dialog is open; the sounds go on playing.
    m_sounds.disconnectReports();
    const int count = CurrentShow.count();
    const int preselected = m_nextIndex < count ? m_nextIndex : -1;
    const std::optional<int> chosen = m_host.goToSlide(CurrentShow, preselected);
    if (chosen && *chosen >= 0 && *chosen < count) {
        m_nextIndex = *chosen;
        // A slide the viewer chose is shown, also from the last slide of a show that does not loop.
        m_stopping = false;
    }
    UpdateCursor(false);
    setScreenSaverTimer(keepAwake);
    if (m_nextIndex >= count) {
        // Cancelled on the last slide: no slide lies ahead, so the show ends now.
        m_stopping = true;
        AdvanceNow();
        return;
    }
    StartPreload();
    PrepareNextSlide();
    m_sounds.StopSounds();
    m_sounds.SyncSoundsTo(m_nextIndex);
    AdvanceNow();
}

} // namespace lumi::player
