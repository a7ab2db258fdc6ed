/*
 * Provides a fake notification service on its own named bus connection, so it can own the service
 * name apart from the process's default session connection. The constructor registers the object
 * and then the name and records whether both succeeded; the destructor undoes both and drops the
 * connection. Notify logs each call, then either refuses it with the pending error or returns an
 * id, counting up from 100. invokeAction emits the signals that a client of the real service would
 * receive.
 */
#include "platform/test_notification_server.h"

#include <QDBusMessage>

namespace quorvane::testing {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

TestNotificationServer::TestNotificationServer()
    : m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("test-notification-server")))
{
    // The && chain stops at the first failure: the object is registered only on a live connection
    // and the name only after the object, and any failed step leaves isRegistered false.
    m_registered = m_connection.isConnected()
        && m_connection.registerObject(path, this, QDBusConnection::ExportAllSlots)
        && m_connection.registerService(service);
}

TestNotificationServer::~TestNotificationServer()
{
    m_connection.unregisterService(service);
    m_connection.unregisterObject(path);
    // Dropping the named connection lets the next instance connect again under the same name.
    QDBusConnection::disconnectFromBus(QStringLiteral("test-notification-server"));
}

void TestNotificationServer::invokeAction(uint id, const QString &actionKey, const QString &activationToken)
{
    if (!activationToken.isEmpty()) {
        // The token signal goes out before ActionInvoked; signals from one sender arrive in order,
        // so a client sees the token first.
        QDBusMessage token = QDBusMessage::createSignal(path, service, QStringLiteral("ActivationToken"));
        token << id << activationToken;
        m_connection.send(token);
    }
    QDBusMessage signal = QDBusMessage::createSignal(path, service, QStringLiteral("ActionInvoked"));
    signal << id << actionKey;
    m_connection.send(signal);
}

uint TestNotificationServer::Notify(const QString &appName,
                                    uint replacesId,
                                    const QString &appIcon,
                                    const QString &summary,
                                    const QString &body,
                                    const QStringList &actions,
                                    const QVariantMap &hints,
                                    int expireTimeout)
{
    // The call is logged even when it is refused, so tests can count attempts.
    m_calls.append({appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout});
    if (!m_failNext.isEmpty()) {
        // std::exchange empties m_failNext, so only one call fails; sendErrorReply makes the
        // caller get the D-Bus error, and the returned 0 is not delivered.
        sendErrorReply(std::exchange(m_failNext, QString()), QStringLiteral("Refused by the test server"));
        return 0;
    }
    // Like real servers: a known id is replaced in place, anything else gets a new one.
    if (replacesId != 0 && replacesId < m_nextId)
        return replacesId;
    // Post-increment hands out 100, then 101. A later replacesId of 100 is returned unchanged once
    // m_nextId is past it, while 555 gets a new id.
    return m_nextId++;
}

QStringList TestNotificationServer::GetCapabilities()
{
    return m_capabilities;
}

void TestNotificationServer::CloseNotification(uint id)
{
    Q_UNUSED(id)
}

} // namespace quorvane::testing
