// Keeping the display awake through the desktop's screen-saver inhibit, against a stand-in service on
// a private bus.
#include "platform/qt/PlayerKeepAwake.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// org.freedesktop.ScreenSaver: Inhibit hands out cookies, UnInhibit takes them back.
class FakeScreenSaver final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == u"Inhibit") {
            ++inhibits;
            connection.send(message.createReply(QVariant::fromValue(quint32(41 + inhibits))));
        } else if (message.member() == u"UnInhibit") {
            released.push_back(message.arguments().value(0).toUInt());
            connection.send(message.createReply());
        } else {
            return false;
        }
        return true;
    }
    int inhibits = 0;
    std::vector<quint32> released;
};

} // namespace

TEST(KeepAwake, InhibitIsHeldWhileActiveAndReleasedAfter) {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed (scripts/setup installs it)";
    QProcess bus;
    bus.start(daemon,
              {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    ASSERT_TRUE(bus.waitForReadyRead(10000));
    const QString address = QString::fromLatin1(bus.readLine()).trimmed();
    {
        QDBusConnection service = QDBusConnection::connectToBus(address, QStringLiteral("keepawake-service"));
        ASSERT_TRUE(service.isConnected());
        // The service answers on a thread of its own while the client waits for its replies.
        QThread serviceThread;
        FakeScreenSaver saver;
        saver.moveToThread(&serviceThread);
        serviceThread.start();
        ASSERT_TRUE(service.registerVirtualObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        QDBusConnection client = QDBusConnection::connectToBus(address, QStringLiteral("keepawake-client"));
        ASSERT_TRUE(client.isConnected());
        {
            lumi::platform::qt::PlayerKeepAwake keepAwake(client);
            keepAwake.poke();
            keepAwake.poke();
            EXPECT_TRUE(keepAwake.inhibiting());
            EXPECT_EQ(saver.inhibits, 1); // held, not asked for again every two seconds
            keepAwake.release();
            EXPECT_FALSE(keepAwake.inhibiting());
            keepAwake.poke(); // active again
            EXPECT_EQ(saver.inhibits, 2);
        } // released when the player goes
        EXPECT_EQ(saver.released, (std::vector<quint32>{42, 43}));
        serviceThread.quit();
        serviceThread.wait();
        QDBusConnection::disconnectFromBus(QStringLiteral("keepawake-client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("keepawake-service"));
    }
    bus.kill();
    bus.waitForFinished();
}
