#pragma once

#include <QDBusAbstractInterface>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace quorvane {

// The org.freedesktop.Notifications service as a Qt object: its D-Bus signals
// arrive as the Qt signals below, so they can be connected like any other.
class FreedesktopNotificationsProxy final : public QDBusAbstractInterface
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FreedesktopNotificationsProxy)

public:
    static constexpr const char *serviceName = "org.freedesktop.Notifications";
    static constexpr const char *objectPath = "/org/freedesktop/Notifications";
    static constexpr const char *interfaceName = "org.freedesktop.Notifications";

    explicit FreedesktopNotificationsProxy(const QDBusConnection &connection, QObject *parent = nullptr);
    ~FreedesktopNotificationsProxy() override;

    // A call to one of the service's methods, to send on any connection to
    // the same bus: a call already under way does not need this object.
    static QDBusMessage methodCall(const QString &method);

Q_SIGNALS:
    // Named as on the bus: the names are how the D-Bus signals are matched.
    void ActionInvoked(uint id, const QString &actionKey);
    // Sent just before ActionInvoked by servers that hand the clicked
    // application a window activation token (notification protocol 1.2).
    void ActivationToken(uint id, const QString &activationToken);
    void NotificationClosed(uint id, uint reason);
};

} // namespace quorvane
