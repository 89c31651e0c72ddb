/*
 * Shows messages in Qt message boxes, or prints them to standard error when no window can be
 * shown. isHeadlessRun decides between the two, using a flag set by setHeadlessRequested, the Qt
 * platform plugin and the display environment variables. displayedMessageText first turns lone
 * carriage returns into newlines. Each box carries only an OK button and blocks until it is
 * closed.
 */
#include "platform/qt/QtMessageSink.h"

#include <QApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <cstdio>

namespace lumi::platform {

namespace {
// The flag is process-wide and stays false until setHeadlessRequested sets it.
bool g_headlessRequested = false;
} // namespace

void setHeadlessRequested(bool headless) {
    g_headlessRequested = headless;
}

bool isHeadlessRun() {
    if (g_headlessRequested) return true;
    const QString plugin = QGuiApplication::platformName();
    if (plugin == u"offscreen" || plugin == u"minimal") return true;
    // Without DISPLAY and WAYLAND_DISPLAY there is no X11 or Wayland display to open a window on.
    return !qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

QString displayedMessageText(const QString& text) {
    // "\r" counts only when no "\n" follows, so "a\r\nb" stays as it is, while "a\rb" becomes
    // "a\nb".
    static const QRegularExpression loneReturn(QStringLiteral("\r(?!\n)"));
    return QString(text).replace(loneReturn, QStringLiteral("\n"));
}

void QtMessageSink::show(const QString& caption, const QString& text, MessageIcon icon) {
    const QString shown = displayedMessageText(text);
    // A QMessageBox needs a QApplication. Under a QCoreApplication or a QGuiApplication, the
    // message also goes to standard error.
    if (isHeadlessRun() || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), shown.toLocal8Bit().constData());
        std::fflush(stderr);
        return;
    }
    static constexpr struct {
        MessageIcon ours;
        QMessageBox::Icon qt;
    } kIcons[] = {{MessageIcon::Error, QMessageBox::Critical},
                  {MessageIcon::Warning, QMessageBox::Warning},
                  {MessageIcon::Information, QMessageBox::Information}};
    // An icon value that is not in the table is shown as Critical.
    QMessageBox::Icon qtIcon = QMessageBox::Critical;
    for (const auto& i : kIcons)
        if (i.ours == icon) qtIcon = i.qt;
    QMessageBox box(qtIcon, caption, shown, QMessageBox::Ok);
    // exec blocks until the box is closed; with OK as the only button, its result is not needed.
    box.exec();
}

void QtMessageSink::beep() {
    // A headless run makes no sound.
    if (!isHeadlessRun()) QApplication::beep();
}

} // namespace lumi::platform
