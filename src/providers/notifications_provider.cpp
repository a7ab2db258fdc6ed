#include "providers/notifications_provider.h"

#include "providers/session_services.h"

#include <QPointer>

namespace quorvane {

const Provider<NotificationsNotifier> notificationsProvider{
    providerNames::notifications,
    [](Registry &registry) { return std::make_unique<NotificationsNotifier>(apiServiceFor(registry.platform())); }};

NotificationsNotifier::NotificationsNotifier(ApiService api)
    : RemoteNotifier(std::move(api), [](const ApiService &service) { return service.getNotifications(); })
{
}

NotificationsState NotificationsNotifier::loadedState(const NotificationsState &, QList<AppNotification> list) const
{
    return NotificationsState{LoadingStatus::loaded, std::move(list), std::nullopt};
}

QCoro::Task<void> NotificationsNotifier::dismiss(qint64 notificationId)
{
    QPointer<NotificationsNotifier> self(this);
    auto sent = attempt(api(), [notificationId](const ApiService &service) {
        return service.dismissNotification(notificationId);
    });
    const std::optional<QString> failure = co_await std::move(sent);
    // A refused dismissal leaves the notification where it was, silently.
    if (!self || failure)
        co_return;
    // A read started before the backend accepted may still list the
    // notification: it must not bring it back.
    supersedeReads();
    // The list current now, not the one at the request: a refresh may have replaced it meanwhile.
    QList<AppNotification> remaining = state().notifications;
    remaining.removeIf([notificationId](const AppNotification &n) { return n.id() == notificationId; });
    publish(NotificationsState{LoadingStatus::loaded, std::move(remaining), std::nullopt});
}

QCoro::Task<void> NotificationsNotifier::dismissAll()
{
    QPointer<NotificationsNotifier> self(this);
    auto sent = attempt(api(), [](const ApiService &service) { return service.dismissAllNotifications(); });
    const std::optional<QString> failure = co_await std::move(sent);
    if (!self || failure)
        co_return;
    supersedeReads();
    publish(NotificationsState{LoadingStatus::loaded, {}, std::nullopt});
}

} // namespace quorvane
