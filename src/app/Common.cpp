/*
 * Shared helpers for the sub-commands: one error line on standard error that yields exit status 1,
 * and a --dpi value that is checked and then applied as a display override.
 */
#include "app/Commands.h"

#include "platform/Display.h"

#include <cstdio>

namespace lumi::app {

int fail(const QString& command, const QString& message) {
    std::fprintf(stderr, "lumi %s: %s\n", command.toLocal8Bit().constData(), message.toLocal8Bit().constData());
    return 1;
}

bool applyDpiOption(const QString& command, const QString& value) {
    bool ok = false;
    const int dpi = value.toInt(&ok);
    // Only 1 to 10000 passes; "0", "-5" or "abc" print the error and return false, and the display
    // is left as it was.
    if (!ok || dpi <= 0 || dpi > 10000) {
        fail(command, QStringLiteral("--dpi wants a positive number, not '%1'").arg(value));
        return false;
    }
    platform::DisplayInfo info = platform::currentDisplay();
    info.logicalDpi = dpi;
    platform::setDisplayOverride(info);
    return true;
}

} // namespace lumi::app
