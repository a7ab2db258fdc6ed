/*
 * Binds a QDBusAbstractInterface to the fixed notification service name, object path and
 * interface. It also builds method-call messages for that same target without needing an instance.
 */
#include "platform/linux/freedesktop_notifications_proxy.h"

namespace quorvane {

// QDBusAbstractInterface matches the D-Bus signals to the header's Qt signals of the same name
// once those are connected.
FreedesktopNotificationsProxy::FreedesktopNotificationsProxy(const QDBusConnection &connection, QObject *parent)
    : QDBusAbstractInterface(QString::fromLatin1(serviceName), QString::fromLatin1(objectPath), interfaceName, connection, parent)
{
}

FreedesktopNotificationsProxy::~FreedesktopNotificationsProxy() = default;

QDBusMessage FreedesktopNotificationsProxy::methodCall(const QString &method)
{
    // Uses only the static names, so the message can be sent on any connection to the bus.
    return QDBusMessage::createMethodCall(QString::fromLatin1(serviceName), QString::fromLatin1(objectPath),
                                          QString::fromLatin1(interfaceName), method);
}

} // namespace quorvane
