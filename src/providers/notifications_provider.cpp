#include "providers/notifications_provider.h"

#include "providers/session_services.h"

#include <QPointer>

#include <exception>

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
    const ApiService service = api();
    try {
        co_await service.dismissNotification(notificationId);
    } catch (...) {
        // A refused dismissal leaves the notification where it was, silently.
        co_return;
    }
    if (!self)
        co_return;
    // The list current now, not the one at the request: a refresh may have replaced it meanwhile.
    QList<AppNotification> remaining = state().notifications;
    remaining.removeIf([notificationId](const AppNotification &n) { return n.id() == notificationId; });
    setState(NotificationsState{LoadingStatus::loaded, std::move(remaining), std::nullopt});
}

QCoro::Task<void> NotificationsNotifier::dismissAll()
{
    QPointer<NotificationsNotifier> self(this);
    const ApiService service = api();
    try {
        co_await service.dismissAllNotifications();
    } catch (...) {
        co_return;
    }
    if (self)
        setState(NotificationsState{LoadingStatus::loaded, {}, std::nullopt});
}

} // namespace quorvane
