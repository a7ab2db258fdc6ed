#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace quorvane::testing {

// Stands in for the desktop's notification service on the test's private
// session bus: owns org.freedesktop.Notifications on its own connection,
// records every Notify call and sends ActionInvoked when told to.
class TestNotificationServer final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
    Q_DISABLE_COPY_MOVE(TestNotificationServer)

public:
    struct NotifyCall
    {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
    };

    TestNotificationServer();
    ~TestNotificationServer() override;

    // Whether the service name and object could be registered on the bus.
    bool isRegistered() const { return m_registered; }
    const QList<NotifyCall> &calls() const { return m_calls; }
    // The next Notify call is answered with this D-Bus error.
    void failNextNotify(const QString &errorName) { m_failNext = errorName; }
    // What GetCapabilities answers ("actions" and "body" unless set).
    void setCapabilities(const QStringList &capabilities) { m_capabilities = capabilities; }
    // Sends ActionInvoked(id, actionKey) as the service; with a token,
    // ActivationToken(id, token) first, as servers of notification protocol 1.2 do.
    void invokeAction(uint id, const QString &actionKey, const QString &activationToken = QString());

public Q_SLOTS:
    uint Notify(const QString &appName,
                uint replacesId,
                const QString &appIcon,
                const QString &summary,
                const QString &body,
                const QStringList &actions,
                const QVariantMap &hints,
                int expireTimeout);
    QStringList GetCapabilities();
    void CloseNotification(uint id);

private:
    QDBusConnection m_connection;
    bool m_registered = false;
    QList<NotifyCall> m_calls;
    QString m_failNext;
    QStringList m_capabilities{QStringLiteral("actions"), QStringLiteral("body")};
    uint m_nextId = 100;
};

} // namespace quorvane::testing
