#include "platform/linux/freedesktop_notifications_proxy.h"

namespace quorvane {

FreedesktopNotificationsProxy::FreedesktopNotificationsProxy(const QDBusConnection &connection, QObject *parent)
    : QDBusAbstractInterface(QString::fromLatin1(serviceName), QString::fromLatin1(objectPath), interfaceName, connection, parent)
{
}

FreedesktopNotificationsProxy::~FreedesktopNotificationsProxy() = default;

QDBusPendingCall FreedesktopNotificationsProxy::notify(const QString &appName,
                                                       uint replacesId,
                                                       const QString &appIcon,
                                                       const QString &summary,
                                                       const QString &body,
                                                       const QStringList &actions,
                                                       const QVariantMap &hints,
                                                       int expireTimeout)
{
    return asyncCallWithArgumentList(QStringLiteral("Notify"),
                                     {appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout});
}

} // namespace quorvane
