#pragma once

#include <QDBusAbstractInterface>
#include <QDBusPendingCall>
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

    QDBusPendingCall notify(const QString &appName,
                            uint replacesId,
                            const QString &appIcon,
                            const QString &summary,
                            const QString &body,
                            const QStringList &actions,
                            const QVariantMap &hints,
                            int expireTimeout);

Q_SIGNALS:
    // Named as on the bus: the names are how the D-Bus signals are matched.
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);
};

} // namespace quorvane
