#pragma once

#include "platform/desktop_notifier.h"

#include <QDBusConnection>
#include <QHash>

#include <memory>
#include <optional>

namespace quorvane {

class FreedesktopNotificationsProxy;

// Desktop notifications through the freedesktop.org notification service on
// the session bus. Each notification offers the "default" action, which the
// service invokes when the user clicks the notification; the click comes back
// as activated() with the payload the notification was shown with, and the
// activation token the service sent for it, if any.
class DBusDesktopNotifier final : public DesktopNotifier
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DBusDesktopNotifier)

public:
    // Uses the session bus, connected on the first notification shown, so
    // that start-up does not wait for the bus.
    explicit DBusDesktopNotifier(QObject *parent = nullptr);
    explicit DBusDesktopNotifier(const QDBusConnection &connection, QObject *parent = nullptr);
    ~DBusDesktopNotifier() override;

    QCoro::Task<bool> requestPermission() override;
    QCoro::Task<void> show(int id, QString title, QString body, QString payload) override;

    // The body as markup that shows exactly its characters: "&", "<" and ">"
    // escaped, everything else unchanged.
    static QString escapeBodyMarkup(const QString &body);

private:
    FreedesktopNotificationsProxy &proxy();
    QDBusConnection connection() const;
    // Whether the service announces "body-markup" (asked on every
    // notification: the service may have been replaced meanwhile).
    static QCoro::Task<bool> bodyIsMarkup(QDBusConnection connection);
    void onActionInvoked(uint serverId, const QString &actionKey);
    void onActivationToken(uint serverId, const QString &token);

    std::optional<QDBusConnection> m_connection;
    std::unique_ptr<FreedesktopNotificationsProxy> m_proxy;
    // The service numbers notifications itself; ours map onto its numbers so
    // showing one of ours again replaces it, and a click finds its payload.
    QHash<int, uint> m_serverIdById;
    QHash<uint, QString> m_payloadByServerId;
    // The token sent for one of ours, until its click arrives.
    QHash<uint, QString> m_tokenByServerId;
};

} // namespace quorvane
