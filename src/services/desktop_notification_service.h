#pragma once

#include "models/app_notification.h"
#include "services/api_service.h"
#include "services/toast_target.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace quorvane {

class DesktopNotifier;
class PreferencesStore;

// The one process-wide owner of desktop notifications: sets them up (asking
// for permission where the platform asks), raises them and hands clicks back
// to the application. While polling it announces every backend notification
// it has not seen before, once, and never floods the desktop: a poll that
// finds more than three new ones raises one toast for all of them.
//
// Every desktop notification of a type goes through showToast(), where the
// user's per-type switches (DesktopNotificationSettings) decide whether it is
// shown at all.
class DesktopNotificationService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopNotificationService)

public:
    // More new notifications than this in one poll are announced together.
    static constexpr int condenseAbove = 3;
    // How many titles a condensed toast lists.
    static constexpr int condensedTitles = 3;

    static DesktopNotificationService &instance();
    // Forgets the instance (as a restart of the application would); for tests.
    static void reset();

    // The platform notifier that instance() uses; set at start-up before initialize().
    static void setNotifier(DesktopNotifier *notifier);
    // The preferences store holding the per-type switches and each account's
    // last seen notification; set at start-up. Without one every type is on
    // and nothing is remembered across restarts.
    static void setPreferences(PreferencesStore *preferences);

    bool isInitialized() const { return m_initialized; }

    // Sets up the platform's desktop notifications once; later calls do nothing.
    // Failures of the platform set-up are not caught.
    QCoro::Task<void> initialize();

    // (Re)starts polling the backend's notification list: the notifications
    // there now are taken as known, and the first check comes one interval
    // later. Does nothing before initialize(). `api` is the backend access the
    // polls use (the caller builds it over the platform's stores); `account`
    // names the signed-in account (its e-mail address), under which the last
    // notification seen is remembered, so that no notification is announced
    // twice across restarts, also when the backend cannot be reached at start.
    void startPolling(ApiService api, QString account = QString());
    bool isPolling() const { return m_pollTimer.isActive(); }

    // The polling interval (30 s); tests shorten it.
    void setPollInterval(std::chrono::milliseconds interval) { m_pollInterval = interval; }
    std::chrono::milliseconds pollInterval() const { return m_pollInterval; }

    // Every notification id already known in this run; it only grows.
    const QSet<qint64> &seenIds() const { return m_seenIds; }
    // The highest notification id seen for the polled account, as remembered.
    std::optional<qint64> lastSeenId() const { return m_lastSeenId; }
    // The preferences key under which an account's last seen id is kept.
    static QString lastSeenKey(const QString &account);

    // Raises one test notification; initialises first when needed. It is
    // what the user asked for from the tray, so no type switch holds it back.
    QCoro::Task<void> showTestToast();

    // The one way a desktop notification of a type is raised: skipped (false)
    // while the user has switched its type off, else shown (true) or, when the
    // platform fails, logged with the "[DesktopNotif] show failed: " line
    // (false). Never throws. `id` is the backend notification's id, or one of
    // the caller's own for a notification the application raises itself
    // (showing the same id again replaces the earlier one); a click leads to
    // the type's tab and there to the matter (NotificationService::destinationFor).
    QCoro::Task<bool> showToast(qint64 id, QString title, QString message, QString typeKey);
    // Whether the user lets notifications of this type reach the desktop.
    bool isTypeEnabled(const QString &typeKey) const;

    // Called with every click on one of this service's desktop notifications,
    // after toastClicked(); the latest home screen routes it.
    std::function<void(const ToastClick &)> onNotificationTap;

Q_SIGNALS:
    // A desktop notification was clicked (before onNotificationTap runs).
    void toastClicked(const ToastClick &click);
    // A poll found notifications not seen before (whether or not any was shown).
    void notificationsArrived();

private:
    explicit DesktopNotificationService(DesktopNotifier *notifier);
    ~DesktopNotificationService() override;

    // Takes the current notifications as known without announcing them.
    QCoro::Task<void> loadInitialIds();
    // Announces the notifications not seen before, in the backend's order,
    // or one toast for all of them when there are more than three.
    QCoro::Task<void> checkForNew();
    QCoro::Task<void> showCondensed(QList<AppNotification> fresh);
    // Shows one desktop notification, whatever its type. Never throws.
    QCoro::Task<bool> display(qint64 id, QString title, QString message, ToastTarget target);

    bool isKnown(qint64 id) const;
    // Remembers `id` as seen for the polled account when it is the highest yet.
    void rememberLastSeen(qint64 id);
    void onActivated(const QString &payload, const QString &activationToken);

    QPointer<DesktopNotifier> m_notifier;
    bool m_initialized = false;
    QTimer m_pollTimer;
    std::chrono::milliseconds m_pollInterval = std::chrono::seconds(30);
    QSet<qint64> m_seenIds;
    QString m_account;
    std::optional<qint64> m_lastSeenId;
    std::optional<ApiService> m_api;
};

} // namespace quorvane
