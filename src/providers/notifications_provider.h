#pragma once

#include "models/app_notification.h"
#include "models/loading_status.h"
#include "providers/registry.h"
#include "providers/remote_notifier.h"
#include "services/api_service.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>

namespace quorvane {

struct NotificationsState
{
    LoadingStatus status = LoadingStatus::initial;
    // In the backend's order.
    QList<AppNotification> notifications;
    std::optional<QString> error;
    // Set while the list is the offline cache's: when the backend gave it.
    QDateTime cachedAt;

    int unreadCount() const
    {
        int count = 0;
        for (const AppNotification &notification : notifications) {
            if (!notification.isRead())
                ++count;
        }
        return count;
    }

    friend bool operator==(const NotificationsState &, const NotificationsState &) = default;
};

// Holds the reseller's in-app notification list for the bell and the sheet.
// Changes wait for the backend: nothing is removed before it has accepted.
// `load` publishes loading, then loaded or error; `refresh` is the same without
// the loading state, and a failure empties the list.
class NotificationsNotifier final : public RemoteNotifier<NotificationsState, QList<AppNotification>>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotificationsNotifier)

public:
    // `cached`: the kept list and its time, published at once.
    explicit NotificationsNotifier(ApiService api, std::optional<QList<AppNotification>> cached = std::nullopt,
                                   QDateTime cachedAt = {});

    static constexpr const char *cacheSection = "notifications";

    // Removes every entry with this id from the list current when the backend
    // accepts; a refusal changes nothing. Never raises.
    QCoro::Task<void> dismiss(qint64 notificationId);
    // Empties the list once the backend accepts; a refusal changes nothing.
    QCoro::Task<void> dismissAll();

protected:
    NotificationsState loadingState(const NotificationsState &current) const override;
    NotificationsState loadedState(const NotificationsState &current, QList<AppNotification> list) const override;
    NotificationsState failedState(const NotificationsState &current, const QString &error,
                                   bool wasRefresh) const override;
    void keepAnswer(const QList<AppNotification> &list) override;

private:
    // The list last kept and its JSON: most polls answer the same list, which
    // is then not converted again.
    QList<AppNotification> m_keptList;
    std::shared_ptr<const nlohmann::json> m_keptJson;
};

extern const Provider<NotificationsNotifier> notificationsProvider;

} // namespace quorvane
