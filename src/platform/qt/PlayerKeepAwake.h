#pragma once
// Keeps the display awake while the player is in front: the desktop's screen-saver inhibit over
// D-Bus, held until released, or else the X11 screen-saver reset at every poke.
#include <QDBusConnection>
#include <QtGlobal>
#include <memory>

namespace lumi::platform::qt {

class PlayerKeepAwake {
public:
    // The desktop's session bus unless another one is given.
    explicit PlayerKeepAwake(const QDBusConnection& bus = QDBusConnection::sessionBus());
    ~PlayerKeepAwake(); // releases
    PlayerKeepAwake(const PlayerKeepAwake&) = delete;
    PlayerKeepAwake& operator=(const PlayerKeepAwake&) = delete;

    // Called every two seconds while the player window is active.
    void poke();
    // The window is no longer active: the display may sleep again.
    void release();

    bool inhibiting() const { return m_cookie != 0; }

private:
    bool inhibit();
    void resetX11ScreenSaver();

    QDBusConnection m_bus;
    quint32 m_cookie = 0;
    bool m_serviceMissing = false;
};

} // namespace lumi::platform::qt
