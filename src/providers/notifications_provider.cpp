#include "providers/notifications_provider.h"

#include "providers/offline_provider.h"
#include "providers/session_services.h"

#include <nlohmann/json.hpp>

#include <QPointer>

namespace quorvane {

namespace {

std::optional<QList<AppNotification>> cachedList(const nlohmann::json *kept)
{
    if (!kept || !kept->is_array())
        return std::nullopt;
    try {
        QList<AppNotification> list;
        for (const nlohmann::json &entry : *kept)
            list << AppNotification::fromJson(entry);
        return list;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::unique_ptr<NotificationsNotifier> createNotifications(Registry &registry)
{
    const OfflineNotifier &offline = registry.read(offlineProvider);
    std::optional<QList<AppNotification>> cached = cachedList(offline.cached(NotificationsNotifier::cacheSection));
    const QDateTime at = cached ? offline.cachedAt(NotificationsNotifier::cacheSection) : QDateTime();
    return std::make_unique<NotificationsNotifier>(apiServiceFor(registry.platform()), std::move(cached), at);
}

} // namespace

const Provider<NotificationsNotifier> notificationsProvider{providerNames::notifications, &createNotifications};

NotificationsNotifier::NotificationsNotifier(ApiService api, std::optional<QList<AppNotification>> cached,
                                             QDateTime cachedAt)
    : RemoteNotifier(
        std::move(api), [](const ApiService &service) { return service.getNotifications(); },
        cached ? NotificationsState{LoadingStatus::loaded, std::move(*cached), std::nullopt, std::move(cachedAt)}
               : NotificationsState{})
{
}

NotificationsState NotificationsNotifier::loadingState(const NotificationsState &current) const
{
    // The kept list stays while the fresh one is read: no spinner flash.
    if (current.cachedAt.isValid())
        return current;
    return RemoteNotifier::loadingState(current);
}

NotificationsState NotificationsNotifier::loadedState(const NotificationsState &, QList<AppNotification> list) const
{
    return NotificationsState{LoadingStatus::loaded, std::move(list), std::nullopt, {}};
}

NotificationsState NotificationsNotifier::failedState(const NotificationsState &current, const QString &error,
                                                      bool wasRefresh) const
{
    // Offline: the kept list is what there is; the offline bar says how old it is.
    if (current.cachedAt.isValid())
        return current;
    return RemoteNotifier::failedState(current, error, wasRefresh);
}

void NotificationsNotifier::keepAnswer(const QList<AppNotification> &list)
{
    if (!m_keptJson || list != m_keptList) {
        auto kept = std::make_shared<nlohmann::json>(nlohmann::json::array());
        for (const AppNotification &notification : list)
            kept->push_back(notification.toJson());
        m_keptJson = std::move(kept);
        m_keptList = list;
    }
    Registry::instance().read(offlineProvider).keep(cacheSection, *m_keptJson);
}

QCoro::Task<void> NotificationsNotifier::dismiss(qint64 notificationId)
{
    // Nothing is sent while the backend is out of reach, nor kept to send later.
    if (!Registry::instance().read(offlineProvider).allowsChanges())
        co_return;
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
    publish(NotificationsState{LoadingStatus::loaded, std::move(remaining), std::nullopt, {}});
}

QCoro::Task<void> NotificationsNotifier::dismissAll()
{
    if (!Registry::instance().read(offlineProvider).allowsChanges())
        co_return;
    QPointer<NotificationsNotifier> self(this);
    auto sent = attempt(api(), [](const ApiService &service) { return service.dismissAllNotifications(); });
    const std::optional<QString> failure = co_await std::move(sent);
    if (!self || failure)
        co_return;
    supersedeReads();
    publish(NotificationsState{LoadingStatus::loaded, {}, std::nullopt, {}});
}

} // namespace quorvane
