/*
 * Supplies the display the show model sees. An override set by setDisplayOverride wins. Otherwise
 * the primary screen is used when the application is a QGuiApplication, and the DisplayInfo
 * defaults of 1024×768 at 96 dpi are used when it is not.
 */
#include "platform/Display.h"

#include <QGuiApplication>
#include <QScreen>
#include <optional>

namespace lumi::platform {

namespace {
std::optional<DisplayInfo> g_override;
}

DisplayInfo currentDisplay() {
    if (g_override)
        return *g_override;
    DisplayInfo info;
    // The cast is null for a plain QCoreApplication (headless) or when no application exists, so
    // the defaults are kept.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            info.screenSize = screen->size();
            info.logicalDpi = qRound(screen->logicalDotsPerInchY());
            // A screen reporting a logical resolution that rounds to 0 or below falls back to 96.
            if (info.logicalDpi <= 0)
                info.logicalDpi = 96;
        }
    }
    return info;
}

void setDisplayOverride(const DisplayInfo& info) { g_override = info; }
void clearDisplayOverride() { g_override.reset(); }

} // namespace lumi::platform
