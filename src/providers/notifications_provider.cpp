#include "providers/notifications_provider.h"

#include "providers/session_services.h"
#include "services/error_text.h"

#include <QPointer>

#include <exception>

namespace quorvane {

const Provider<NotificationsNotifier> notificationsProvider{
    providerNames::notifications,
    [](Registry &registry) { return std::make_unique<NotificationsNotifier>(apiServiceFor(registry.platform())); }};

NotificationsNotifier::NotificationsNotifier(ApiService api)
    : m_api(std::move(api))
{
}

QCoro::Task<void> NotificationsNotifier::load()
{
    setState(NotificationsState{LoadingStatus::loading, {}, std::nullopt});
    co_await fetch();
}

QCoro::Task<void> NotificationsNotifier::refresh()
{
    co_await fetch();
}

QCoro::Task<void> NotificationsNotifier::fetch()
{
    QPointer<NotificationsNotifier> self(this);
    const ApiService api = m_api;
    QList<AppNotification> list;
    std::optional<QString> failure;
    try {
        list = co_await api.getNotifications();
    } catch (const std::exception &error) {
        failure = errorText(error);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    if (failure)
        setState(NotificationsState{LoadingStatus::error, {}, failure});
    else
        setState(NotificationsState{LoadingStatus::loaded, std::move(list), std::nullopt});
}

QCoro::Task<void> NotificationsNotifier::dismiss(qint64 notificationId)
{
    QPointer<NotificationsNotifier> self(this);
    const ApiService api = m_api;
    try {
        co_await api.dismissNotification(notificationId);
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
    const ApiService api = m_api;
    try {
        co_await api.dismissAllNotifications();
    } catch (...) {
        co_return;
    }
    if (self)
        setState(NotificationsState{LoadingStatus::loaded, {}, std::nullopt});
}

} // namespace quorvane
