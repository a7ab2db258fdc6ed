#pragma once

#include "services/api_service.h"

#include <QCoro/QCoroTask>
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

// The one process-wide owner of desktop notifications: sets them up (asking
// for permission where the platform asks), raises them and hands clicks back
// to the application through onNotificationTap. While polling it announces
// every backend notification it has not seen before, once.
class DesktopNotificationService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopNotificationService)

public:
    static DesktopNotificationService &instance();
    // Forgets the instance; for tests.
    static void reset();

    // The platform notifier that instance() uses; set at start-up before initialize().
    static void setNotifier(DesktopNotifier *notifier);

    bool isInitialized() const { return m_initialized; }

    // Sets up the platform's desktop notifications once; later calls do nothing.
    // Failures of the platform set-up are not caught.
    QCoro::Task<void> initialize();

    // (Re)starts polling the backend's notification list: the notifications
    // there now are taken as known, and the first check comes one interval
    // later. Does nothing before initialize(). `api` is the backend access the
    // polls use (the caller builds it over the platform's stores).
    void startPolling(ApiService api);
    bool isPolling() const { return m_pollTimer.isActive(); }

    // The polling interval (30 s); tests shorten it.
    void setPollInterval(std::chrono::milliseconds interval) { m_pollInterval = interval; }
    std::chrono::milliseconds pollInterval() const { return m_pollInterval; }

    // Every notification id already known; it only grows.
    const QSet<qint64> &seenIds() const { return m_seenIds; }

    // Raises one test notification; initialises first when needed.
    QCoro::Task<void> showTestToast();

    // Shows one desktop notification for a backend notification. Never throws:
    // a failure is logged with the "[DesktopNotif] show failed: " line.
    QCoro::Task<void> showToast(qint64 id, QString title, QString message, QString typeKey);

    // Called with the payload (type key) of a clicked desktop notification.
    std::function<void(const QString &)> onNotificationTap;

private:
    explicit DesktopNotificationService(DesktopNotifier *notifier);
    ~DesktopNotificationService() override;

    // Takes the current notifications as known without announcing them.
    QCoro::Task<void> loadInitialIds();
    // Announces the notifications not seen before, in the backend's order.
    QCoro::Task<void> checkForNew();

    QPointer<DesktopNotifier> m_notifier;
    bool m_initialized = false;
    QTimer m_pollTimer;
    std::chrono::milliseconds m_pollInterval = std::chrono::seconds(30);
    QSet<qint64> m_seenIds;
    std::optional<ApiService> m_api;
};

} // namespace quorvane
