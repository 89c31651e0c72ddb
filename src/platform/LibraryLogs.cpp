/*
 * Turns third-party library chatter on or off from the LUMI_DEBUG variable, and installs a Qt
 * handler that drops messages.
 */
#include "platform/LibraryLogs.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace lumi::platform {

namespace {
void dropMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
    // Fatal messages are still printed before the abort.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        std::abort();
    }
}
} // namespace

bool debugLogging() {
    const QByteArray value = qgetenv("LUMI_DEBUG");
    // Unset, empty and "0" mean off; any other value, such as "1", means on.
    return !value.isEmpty() && value != "0";
}

void quietQtMessages() {
    if (!debugLogging())
        qInstallMessageHandler(dropMessage);
}

} // namespace lumi::platform
