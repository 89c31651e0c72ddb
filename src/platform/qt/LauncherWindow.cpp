/*
 * Builds the launcher's status window and the application icon with plain Qt painting and widgets.
 * iconPicture paints one square picture at any size from a fixed 32-unit drawing, and qmbzIcon
 * gathers several sizes of it into one QIcon. LauncherWindow owns a label and a progress bar
 * placed at fixed pixel positions. Callers drive it through the text and progress setters and
 * getters, which pass straight to those child widgets, and then call showCentred to place and show
 * it.
 */
#include "platform/qt/LauncherWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>

namespace lumi::platform {

namespace {

// All coordinates below are in a 32 x 32 design space, and the scale maps them onto the requested
// size; for size 16, s is 0.5, so the frame at (2, 5, 28, 22) lands at (1, 2.5, 14, 11) in pixels.
QPixmap iconPicture(int size) {
    QPixmap pixmap(size, size);
    // A transparent fill leaves the corners outside the rounded frame see-through.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size / 32.0;
    p.scale(s, s);
    // A slide in a dark frame, a sky over hills, and a play mark in front.
    p.setPen(QPen(QColor(40, 40, 60), 1.5));
    p.setBrush(QColor(250, 250, 245));
    p.drawRoundedRect(QRectF(2, 5, 28, 22), 2, 2);
    // The gradient runs top to bottom over the sky rectangle's height, from y 7 to y 25, blue at
    // the top and orange at the bottom.
    QLinearGradient sky(0, 7, 0, 25);
    sky.setColorAt(0, QColor(70, 130, 220));
    sky.setColorAt(1, QColor(250, 190, 90));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRect(QRectF(4, 7, 24, 18));
    QPainterPath hills;
    hills.moveTo(4, 25);
    hills.cubicTo(10, 15, 16, 22, 20, 18);
    hills.cubicTo(23, 16, 26, 19, 28, 18);
    hills.lineTo(28, 25);
    hills.closeSubpath();
    p.setBrush(QColor(50, 120, 60));
    p.drawPath(hills);
    QPainterPath play;
    play.moveTo(13, 11);
    play.lineTo(22, 16);
    play.lineTo(13, 21);
    play.closeSubpath();
    // The play mark is slightly transparent white, so the scene shows faintly through it.
    p.setBrush(QColor(255, 255, 255, 220));
    p.setPen(QPen(QColor(40, 40, 60), 1));
    p.drawPath(play);
    return pixmap;
}

} // namespace

// The icon carries pictures drawn at four sizes, so each one is painted at its own size and not
// scaled from another.
QIcon qmbzIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addPixmap(iconPicture(size));
    return icon;
}

// Qt::Tool keeps the window off the task bar. CustomizeWindowHint together with only the title and
// minimise hints leaves a title bar whose single button is minimise.
LauncherWindow::LauncherWindow(bool skipTaskbar)
    : QWidget(nullptr, (skipTaskbar ? Qt::Tool : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowMinimizeButtonHint),
      m_label(new QLabel(this)), m_bar(new QProgressBar(this)) {
    setFixedSize(414, 135);
    // An 11-pixel font matches the 13-pixel-high label below.
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);
    // The label and the bar share x 27 and width 353, so they line up inside the 414-pixel-wide
    // window.
    m_label->setGeometry(27, 30, 353, 13);
    m_label->setAlignment(Qt::AlignCenter);
    m_bar->setGeometry(27, 62, 353, 16);
    // The range starts at 0 to 100, so a position works as a percentage until setProgressMax
    // changes the maximum.
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
}

void LauncherWindow::setLabelText(const QString& text) {
    m_label->setText(text);
}
QString LauncherWindow::labelText() const {
    return m_label->text();
}
void LauncherWindow::setProgressMax(int max) {
    m_bar->setMaximum(max);
}
int LauncherWindow::progressMax() const {
    return m_bar->maximum();
}
void LauncherWindow::setProgressPosition(int position) {
    m_bar->setValue(position);
}
int LauncherWindow::progressPosition() const {
    return m_bar->value();
}

void LauncherWindow::showCentred() {
    // With no primary screen the window is shown wherever the system puts it. availableGeometry
    // leaves out task bars and docks; for a 1920 x 1040 area at the origin, the centre is (959,
    // 519), and the window moves to (752, 452).
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    show();
}

} // namespace lumi::platform
