/*
 * Makes the Qt application object a command asks for, from the arguments kept from main
 * beforehand: keepProgramArguments must run first, since startApplication asserts they are set and
 * the application is built on them. The platform is chosen from environment variables alone: a set
 * QT_QPA_PLATFORM is never overridden, otherwise DISPLAY or WAYLAND_DISPLAY decides whether
 * offscreen is forced. overrideDpi swaps only the logical resolution of the current display.
 */
#include "app/Application.h"

#include "platform/Display.h"
#include "platform/qt/QtMessageSink.h"

#include <QApplication>
#include <QGuiApplication>

namespace lumi::app {

namespace {

int* g_argc = nullptr;
char** g_argv = nullptr;

bool platformChosen() { return qEnvironmentVariableIsSet("QT_QPA_PLATFORM"); }
bool displayPresent() {
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}
// A real screen to ask for its resolution: not the offscreen or minimal platforms, which have none.
bool realScreen() {
    if (platformChosen()) {
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        return !platform.startsWith("offscreen") && !platform.startsWith("minimal");
    }
    return displayPresent();
}
// The variable must be set before a QGuiApplication or QApplication is constructed, since that is
// when the platform is read.
void useOffscreenUnlessChosen() {
    if (!platformChosen())
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace

void keepProgramArguments(int& argc, char** argv) {
    g_argc = &argc;
    g_argv = argv;
}

std::unique_ptr<QCoreApplication> startApplication(QtNeeds needs, bool headless) {
    Q_ASSERT(g_argc);
    std::unique_ptr<QCoreApplication> app;
    switch (needs) {
    case QtNeeds::Core:
        app = std::make_unique<QCoreApplication>(*g_argc, g_argv);
        break;
    case QtNeeds::Screen:
        // Without a real screen a plain core application is made, so no platform plugin is loaded
        // only to report a resolution.
        if (realScreen())
            app = std::make_unique<QGuiApplication>(*g_argc, g_argv);
        else
            app = std::make_unique<QCoreApplication>(*g_argc, g_argv);
        break;
    case QtNeeds::Drawing:
        if (!displayPresent())
            useOffscreenUnlessChosen();
        app = std::make_unique<QGuiApplication>(*g_argc, g_argv);
        break;
    case QtNeeds::Windows:
        if (headless || !displayPresent())
            useOffscreenUnlessChosen();
        platform::setHeadlessRequested(headless);
        app = std::make_unique<QApplication>(*g_argc, g_argv);
        break;
    }
    QCoreApplication::setApplicationName(QStringLiteral("lumi"));
    return app;
}

void overrideDpi(int dpi) {
    // Starting from the current display keeps every other property and changes only the
    // resolution.
    platform::DisplayInfo info = platform::currentDisplay();
    info.logicalDpi = dpi;
    platform::setDisplayOverride(info);
}

} // namespace lumi::app
