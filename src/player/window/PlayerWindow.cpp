/*
 * A frameless window covering a screen, through which the play core runs. Keys, mouse presses,
 * timers, button clicks and posted messages are turned into calls on PlayerEvents; while a
 * transition runs, or outside runModal, they are queued in m_held and replayed later. The slide is
 * drawn into an offscreen canvas letterboxed to the show's aspect ratio. During an overlay,
 * present draws into a copy (m_front) that is painted in the canvas's place, and a video picture
 * is drawn on top of either. runModal runs its own event loop until an accepted close quits it.
 * The window also provides the pause prompt, context menu, Go To Slide dialog and keep-awake.
 */
#include "player/window/PlayerWindow.h"

#include "platform/Display.h"
#include "platform/qt/PlayerKeepAwake.h"
#include "player/Letterbox.h"
#include "player/window/GoToSlideDialog.h"
#include "player/window/PlayerMediaPlayer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <array>

namespace lumi::player::window {

using player::MenuCommand;
using player::PlayerMessage;
namespace vk = player::vk;

namespace {

// Off by default; LUMI_DEBUG=1 QT_LOGGING_RULES="lumi.frames.info=true" marks when the show's first frame
// reached the window, for measuring start-up.
Q_LOGGING_CATEGORY(lcFrames, "lumi.frames", QtWarningMsg)

// The window's posted messages as Qt events.
const QEvent::Type kMessageEvent = QEvent::Type(QEvent::User + 0x8003);
// Input held during a transition, handed over once it has ended.
const QEvent::Type kReplayEvent = QEvent::Type(QEvent::User + 0x8010);

// Carries a PlayerMessage through the Qt event queue: postMessage returns at once, and event()
// handles the message later.
class MessageEvent final : public QEvent {
public:
    explicit MessageEvent(PlayerMessage message) : QEvent(kMessageEvent), message(message) {}
    PlayerMessage message;
};

// Qt keys mapped to the player's key codes; Return and Enter both become vk::Return.
constexpr std::array<std::pair<int, int>, 9> kKeys{{
    {Qt::Key_Backspace, vk::Back},
    {Qt::Key_Return, vk::Return},
    {Qt::Key_Enter, vk::Return},
    {Qt::Key_Pause, vk::Pause},
    {Qt::Key_Escape, vk::Escape},
    {Qt::Key_Space, vk::Space},
    {Qt::Key_Left, vk::Left},
    {Qt::Key_Right, vk::Right},
    {Qt::Key_F1, vk::F1},
}};

// A program named *.scr runs like any other but shows no task-bar entry.
Qt::WindowFlags playerWindowFlags() {
    // No frame or title bar, so the window covers the screen.
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if (QFileInfo(QCoreApplication::applicationFilePath()).suffix().toLower() == u"scr")
        flags |= Qt::Tool;
    return flags;
}

} // namespace

// 1 or End with the keypad flag gives Numpad1, P gives P, the table gives the rest; any other key
// gives 0, which callers drop.
int virtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers) {
    if (modifiers.testFlag(Qt::KeypadModifier) && (qtKey == Qt::Key_1 || qtKey == Qt::Key_End))
        return vk::Numpad1;
    if (qtKey == Qt::Key_P)
        return vk::P;
    for (const auto& [qt, code] : kKeys)
        if (qt == qtKey)
            return code;
    return 0;
}

TSlidePrepForm::TSlidePrepForm(double aspectRatio, CellPainter cellPainter)
    : QWidget(nullptr, playerWindowFlags()), m_aspectRatio(aspectRatio),
      m_cellPainter(std::move(cellPainter)), m_slideTimer(new QTimer(this)),
      m_screenSaverTimer(new QTimer(this)), m_btnResume(new QPushButton(this)),
      m_btnAbort(new QPushButton(QStringLiteral("Click here to abort."), this)),
      m_keepAwake(std::make_unique<platform::qt::PlayerKeepAwake>()),
      m_media(std::make_unique<PlayerMediaPlayer>(*this)) {
    // paintEvent fills the whole widget, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(QCoreApplication::applicationName());
    m_btnResume->hide();
    m_btnAbort->hide();
    // Lets eventFilter forward keys that reach a focused button.
    m_btnResume->installEventFilter(this);
    m_btnAbort->installEventFilter(this);
    connect(m_btnResume, &QPushButton::clicked, this, [this] { deliver({Held::Kind::Resume}); });
    connect(m_btnAbort, &QPushButton::clicked, this, [this] { deliver({Held::Kind::Abort}); });
    connect(m_slideTimer, &QTimer::timeout, this, [this] { deliver({Held::Kind::SlideTimer}); });
    connect(m_screenSaverTimer, &QTimer::timeout, this, [this] { deliver({Held::Kind::ScreenSaverTimer}); });
    // The window starts on the screen the pointer is on, covering it.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        setGeometry(screen->geometry());
    // expandedTo(1,1) keeps the canvas image non-null even when the letterbox rectangle is empty.
    m_canvasRect = player::letterboxCanvas(size(), m_aspectRatio, platform::currentDisplay().logicalDpi);
    m_canvas = QImage(m_canvasRect.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_canvas.fill(Qt::black);
}

TSlidePrepForm::~TSlidePrepForm() = default;

void TSlidePrepForm::runModal(player::PlayerEvents& events) {
    // m_events is set only for the span of runModal; before and after it, deliver queues input
    // instead of handling it.
    m_events = &events;
    m_closed = false;
    showFullScreen();
    activateWindow();
    setFocus();
    events.FormShow();
    events.FormActivate();
    QEventLoop loop;
    m_loop = &loop;
    // FormShow or FormActivate may already have closed the window; then the loop is never entered.
    if (!m_closed)
        loop.exec();
    m_loop = nullptr;
    // Input arriving after this is queued, because m_events is cleared.
    hide();
    m_events = nullptr;
}

QSize TSlidePrepForm::screenSize() const {
    const QScreen* s = screen();
    return s ? s->size() : size();
}

void TSlidePrepForm::postMessage(PlayerMessage message) {
    QCoreApplication::postEvent(this, new MessageEvent(message));
}

void TSlidePrepForm::setTimer(player::PlayerTimer timer, bool enabled, int intervalMs) {
    QTimer* t = timer == player::PlayerTimer::Slide ? m_slideTimer : m_screenSaverTimer;
    // Intervals below 1 ms, including 0, run at 1 ms.
    if (enabled)
        t->start(std::max(intervalMs, 1));
    else
        t->stop();
}

void TSlidePrepForm::deliver(const Held& held) {
    // During a transition the core is busy: input waits, and CanAbortTransition can look at it.
    if (m_inTransition || !m_events)
        m_held.push_back(held);
    else
        dispatch(held);
}

void TSlidePrepForm::dispatch(const Held& held) {
    // Input is dropped once the window has closed.
    if (!m_events || m_closed)
        return;
    switch (held.kind) {
    case Held::Kind::Key:
        m_events->FormKeyDown(held.value);
        break;
    case Held::Kind::Mouse:
        m_events->SlideCanvasMouseDown(player::MouseButton(held.value));
        break;
    case Held::Kind::Message:
        switch (PlayerMessage(held.value)) {
        case PlayerMessage::StartShow:
            m_events->StartShow();
            break;
        case PlayerMessage::ShowNextSlide:
            m_events->ShowNextSlide();
            break;
        case PlayerMessage::PictureReady:
            m_events->PictureReady();
            break;
        case PlayerMessage::Close:
            // Goes through close(), so FormCloseQuery in closeEvent still decides.
            close();
            break;
        }
        break;
    case Held::Kind::SlideTimer:
        m_events->SlideTimerTimer();
        break;
    case Held::Kind::ScreenSaverTimer:
        m_events->ScreenSaverTimerTimer();
        break;
    case Held::Kind::Resume:
        m_events->btnResumeClick();
        break;
    case Held::Kind::Abort:
        m_events->btnAbortClick();
        break;
    }
}

bool TSlidePrepForm::event(QEvent* e) {
    if (e->type() == kMessageEvent) {
        deliver({Held::Kind::Message, int(static_cast<MessageEvent*>(e)->message)});
        return true;
    }
    if (e->type() == kReplayEvent) {
        // Replays in arrival order and stops if a replayed item starts a new transition; the rest
        // wait for the replay posted when that transition ends.
        while (!m_inTransition && !m_held.empty()) {
            const Held held = m_held.front();
            m_held.pop_front();
            dispatch(held);
        }
        return true;
    }
    return QWidget::event(e);
}

void TSlidePrepForm::transitionStarted() { m_inTransition = true; }

void TSlidePrepForm::transitionEnded() {
    m_inTransition = false;
    // Posted rather than dispatched here, so the queued input runs only after the code that ended
    // the transition has returned.
    if (!m_held.empty())
        QCoreApplication::postEvent(this, new QEvent(kReplayEvent));
}

player::PlayerHost::WaitingInput TSlidePrepForm::peekInput() {
    // Let input that arrived reach the window; it is held, not handled.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    WaitingInput waiting;
    // The first queued key is returned at once; a mouse press or button click earlier in the queue
    // also sets mouseDown. A queue of Mouse then Escape gives key Escape with mouseDown true.
    for (const Held& held : m_held) {
        if (held.kind == Held::Kind::Key) {
            waiting.key = held.value;
            return waiting;
        }
        if (held.kind == Held::Kind::Mouse || held.kind == Held::Kind::Resume ||
            held.kind == Held::Kind::Abort)
            waiting.mouseDown = true;
    }
    return waiting;
}

void TSlidePrepForm::keyPressEvent(QKeyEvent* e) {
    const int key = virtualKeyOf(e->key(), e->modifiers());
    if (key != 0)
        deliver({Held::Kind::Key, key});
    // Accepted even when unmapped, so the key goes no further.
    e->accept();
}

void TSlidePrepForm::mousePressEvent(QMouseEvent* e) {
    // Any button other than left or right counts as Middle.
    const player::MouseButton button = e->button() == Qt::LeftButton    ? player::MouseButton::Left
                                       : e->button() == Qt::RightButton ? player::MouseButton::Right
                                                                        : player::MouseButton::Middle;
    deliver({Held::Kind::Mouse, int(button)});
    e->accept();
}

bool TSlidePrepForm::eventFilter(QObject* watched, QEvent* e) {
    // The window sees every key before the focused button does.
    if ((watched == m_btnResume || watched == m_btnAbort) && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        const int code = virtualKeyOf(key->key(), key->modifiers());
        // Return and Space are left to the button, which turns them into its click (Resume or
        // Abort); other mapped keys go to the core.
        if (code != 0 && code != vk::Return && code != vk::Space)
            deliver({Held::Kind::Key, code});
    }
    return QWidget::eventFilter(watched, e);
}

void TSlidePrepForm::closeEvent(QCloseEvent* e) {
    // After a close, or outside runModal, the window closes without asking the core.
    if (m_closed || !m_events) {
        e->accept();
        return;
    }
    if (m_events->FormCloseQuery()) {
        m_events->FormClose();
        m_closed = true;
        e->accept();
        if (m_loop)
            m_loop->quit();
    } else {
        // The core refused: the window stays open and the loop keeps running.
        e->ignore();
    }
}

void TSlidePrepForm::resizeEvent(QResizeEvent*) {
    const QRect rect = player::letterboxCanvas(size(), m_aspectRatio, platform::currentDisplay().logicalDpi);
    if (rect != m_canvasRect) {
        m_canvasRect = rect;
        QImage canvas(rect.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        canvas.fill(Qt::black);
        // The old canvas is scaled into the new size so the window is not blank until the next
        // draw.
        QPainter(&canvas).drawImage(canvas.rect(), m_canvas);
        m_canvas = canvas;
    }
    placeButtons();
}

void TSlidePrepForm::placeButtons() {
    // The prompt is two 25-pixel bars across the top of the window.
    m_btnResume->setGeometry(0, 0, width(), 25);
    m_btnAbort->setGeometry(0, 25, width(), 25);
}

void TSlidePrepForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Black fills everything outside the letterboxed canvas.
    p.fillRect(QRect(0, 0, width() + 1, height() + 1), Qt::black);
    p.drawImage(m_canvasRect.topLeft(), m_overlay ? m_front : m_canvas);
    if (!m_videoFrame.isNull())
        p.drawImage(m_videoRect, m_videoFrame);
}

QImage TSlidePrepForm::grabScreen() const {
    // The same picture paintEvent draws, as an image the size of the window.
    QImage screen(size(), QImage::Format_RGB32);
    screen.fill(Qt::black);
    QPainter p(&screen);
    p.drawImage(m_canvasRect.topLeft(), m_overlay ? m_front : m_canvas);
    if (!m_videoFrame.isNull())
        p.drawImage(m_videoRect, m_videoFrame);
    return screen;
}

void TSlidePrepForm::canvasChanged() { update(); }

void TSlidePrepForm::beginOverlay() {
    // present draws only into this copy; endOverlay drops it and the canvas shows again. Before
    // beginOverlay m_front is empty, so present draws nothing.
    m_front = m_canvas.copy();
    m_overlay = true;
}

void TSlidePrepForm::present(const QImage& frame, const QRect& rect) {
    // Clipped to both the frame and m_front, so a rectangle past either edge draws only the part
    // that fits.
    const QRect r = rect.intersected(frame.rect()).intersected(m_front.rect());
    QPainter p(&m_front);
    p.drawImage(r.topLeft(), frame, r);
    p.end();
    // repaint, not update, so each frame reaches the screen before present returns.
    repaint(r.translated(m_canvasRect.topLeft()));
    if (!m_presentedOnce) {
        m_presentedOnce = true;
        qCInfo(lcFrames, "first frame presented");
    }
}

void TSlidePrepForm::endOverlay() {
    m_overlay = false;
    m_front = QImage();
    update();
}

void TSlidePrepForm::showVideoFrame(const QImage& frame, const QRect& rect) {
    const QRect old = m_videoRect;
    m_videoFrame = frame;
    m_videoRect = rect;
    // The old and new rectangles are both repainted, so a moved or cleared picture (close passes
    // an empty image) leaves nothing behind.
    update(old.united(rect));
}

void TSlidePrepForm::setCursorVisible(bool visible) {
    if (visible)
        unsetCursor();
    else
        setCursor(Qt::BlankCursor);
}

void TSlidePrepForm::showPausePrompt(const QString& resumeCaption) {
    placeButtons();
    m_btnResume->setText(resumeCaption);
    m_btnResume->show();
    m_btnAbort->show();
    // Focus on Resume lets Return or Space click it.
    m_btnResume->setFocus();
}

void TSlidePrepForm::hidePausePrompt() {
    m_btnResume->hide();
    m_btnAbort->hide();
    setFocus();
}

bool TSlidePrepForm::promptVisible() const { return m_btnResume->isVisible(); }
QString TSlidePrepForm::promptCaption() const { return m_btnResume->text(); }

MenuCommand TSlidePrepForm::popupMenu(QPoint pointer, QPoint at) {
    // The pointer is moved to `pointer` before the menu opens at `at`.
    QCursor::setPos(mapToGlobal(pointer));
    QMenu menu(this);
    QAction* back = menu.addAction(QStringLiteral("Back"));
    QAction* forward = menu.addAction(QStringLiteral("Forward"));
    QAction* goTo = menu.addAction(QStringLiteral("Go To Slide..."));
    menu.addSeparator();
    QAction* pause = menu.addAction(QStringLiteral("Pause"));
    QAction* stop = menu.addAction(QStringLiteral("Stop"));
    menu.setDefaultAction(back);
    const QAction* chosen = menu.exec(mapToGlobal(at));
    const std::array<std::pair<const QAction*, MenuCommand>, 5> commands{{
        {back, MenuCommand::Back},
        {forward, MenuCommand::Forward},
        {goTo, MenuCommand::GoToSlide},
        {pause, MenuCommand::Pause},
        {stop, MenuCommand::Stop},
    }};
    for (const auto& [action, command] : commands)
        if (chosen && action == chosen)
            return command;
    return MenuCommand::None;
}

std::optional<int> TSlidePrepForm::goToSlide(show::TSlideShow& show, int selectedIndex) {
    TGoToSlideForm dialog(show, selectedIndex, m_cellPainter, this);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // Focus goes back to the player window whether or not the dialog was accepted.
    activateWindow();
    setFocus();
    if (!ok)
        return std::nullopt;
    return dialog.SelectedIndex();
}

void TSlidePrepForm::openHelp(const QString& helpFile) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(helpFile));
}

bool TSlidePrepForm::isActive() const { return isActiveWindow(); }

void TSlidePrepForm::keepAwake() { m_keepAwake->poke(); }

void TSlidePrepForm::changeEvent(QEvent* e) {
    // The inhibit is held only while the player is the active window.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow())
        m_keepAwake->release();
    QWidget::changeEvent(e);
}

player::MediaPlayer& TSlidePrepForm::mediaPlayer() { return *m_media; }

} // namespace lumi::player::window
