/*
 * Keeps the display from blanking while a show plays. It asks the desktop's
 * org.freedesktop.ScreenSaver service over D-Bus for an inhibit and holds the returned cookie.
 * When that service is absent or refuses, it falls back to resetting the X11 screen-saver timer on
 * each poke. poke must be called repeatedly while playing; release, which the destructor also
 * calls, gives the inhibit back.
 */
#include "platform/qt/PlayerKeepAwake.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QGuiApplication>
#include <dlfcn.h>

namespace lumi::platform::qt {

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");

} // namespace

PlayerKeepAwake::PlayerKeepAwake(const QDBusConnection& bus) : m_bus(bus) {}

PlayerKeepAwake::~PlayerKeepAwake() {
    release();
}

// An inhibit already held needs nothing more. Once the D-Bus service has failed, this object never
// asks it again and goes straight to the X11 reset on every call.
void PlayerKeepAwake::poke() {
    if (m_cookie != 0) return;
    if (!m_serviceMissing && inhibit()) return;
    resetX11ScreenSaver();
}

bool PlayerKeepAwake::inhibit() {
    if (!m_bus.isConnected() || !m_bus.interface() || !m_bus.interface()->isServiceRegistered(kService)) {
        m_serviceMissing = true;
        return false;
    }
    // The D-Bus interface name is the same string as the service name.
    QDBusInterface saver(kService, kPath, kService, m_bus);
    const QDBusReply<quint32> reply =
        saver.call(QStringLiteral("Inhibit"), QCoreApplication::applicationName(),
                   QStringLiteral("Playing a slide show"));
    if (!reply.isValid()) {
        m_serviceMissing = true;
        return false;
    }
    m_cookie = reply.value();
    // A cookie of zero is treated as failure, so poke falls through to the X11 reset, and the next
    // poke tries D-Bus again.
    return m_cookie != 0;
}

void PlayerKeepAwake::release() {
    if (m_cookie == 0) return;
    QDBusInterface saver(kService, kPath, kService, m_bus);
    // The reply is not checked, and the cookie is cleared in any case, so a later poke asks for a
    // new inhibit.
    saver.call(QStringLiteral("UnInhibit"), m_cookie);
    m_cookie = 0;
}

void PlayerKeepAwake::resetX11ScreenSaver() {
    // libX11 is looked up at run time: the player does not need it anywhere else.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display()) return;
    // The library is opened once per process and kept open. The two function pointers below are
    // also looked up only once, on the first call that reaches them.
    static void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!library) return;
    using ResetFn = int (*)(void*);
    using FlushFn = int (*)(void*);
    static auto reset = reinterpret_cast<ResetFn>(dlsym(library, "XResetScreenSaver"));
    static auto flush = reinterpret_cast<FlushFn>(dlsym(library, "XFlush"));
    if (reset && flush) {
        reset(x11->display());
        // XFlush sends the reset request to the server at once instead of leaving it in Xlib's
        // output buffer.
        flush(x11->display());
    }
}

} // namespace lumi::platform::qt
