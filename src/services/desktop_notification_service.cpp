#include "services/desktop_notification_service.h"

#include "platform/desktop_notifier.h"
#include "services/api_service.h"
#include "services/diagnostics.h"

#include <QDateTime>

#include <exception>
#include <limits>
#include <stdexcept>

namespace quorvane {

namespace {
DesktopNotificationService *g_service = nullptr;
DesktopNotifier *g_notifier = nullptr;
}

DesktopNotificationService &DesktopNotificationService::instance()
{
    if (!g_service)
        g_service = new DesktopNotificationService(g_notifier);
    return *g_service;
}

void DesktopNotificationService::reset()
{
    delete g_service;
    g_service = nullptr;
}

void DesktopNotificationService::setNotifier(DesktopNotifier *notifier)
{
    g_notifier = notifier;
    if (g_service)
        g_service->m_notifier = notifier;
}

DesktopNotificationService::DesktopNotificationService(DesktopNotifier *notifier)
    : m_notifier(notifier)
{
    connect(&m_pollTimer, &QTimer::timeout, this, [this] { checkForNew(); });
}

DesktopNotificationService::~DesktopNotificationService() = default;

QCoro::Task<void> DesktopNotificationService::initialize()
{
    if (m_initialized)
        co_return;
    if (!m_notifier)
        throw std::runtime_error("No desktop notifications on this platform");
    connect(m_notifier, &DesktopNotifier::activated, this, [this](const QString &payload) {
        if (onNotificationTap)
            onNotificationTap(payload);
    });
    // A refusal is not acted upon: the service counts as set up all the same.
    QPointer<DesktopNotificationService> self(this);
    co_await m_notifier->requestPermission();
    if (self)
        m_initialized = true;
}

void DesktopNotificationService::startPolling(ApiService api)
{
    if (!m_initialized)
        return;
    m_pollTimer.stop();
    m_api.emplace(std::move(api));
    loadInitialIds(); // not waited for: the first tick and this do not wait for each other
    m_pollTimer.start(m_pollInterval);
}

QCoro::Task<void> DesktopNotificationService::loadInitialIds()
{
    QPointer<DesktopNotificationService> self(this);
    const ApiService api = *m_api;
    QList<AppNotification> current;
    try {
        current = co_await api.getNotifications();
    } catch (...) {
        // Silent: the first check that succeeds then announces everything it finds.
        co_return;
    }
    if (!self)
        co_return;
    for (const AppNotification &notification : current)
        m_seenIds.insert(notification.id());
}

QCoro::Task<void> DesktopNotificationService::checkForNew()
{
    QPointer<DesktopNotificationService> self(this);
    const ApiService api = *m_api;
    QList<AppNotification> current;
    try {
        current = co_await api.getNotifications();
    } catch (...) {
        co_return; // the next tick tries again
    }
    for (const AppNotification &notification : current) {
        if (!self)
            co_return;
        // Marked as seen before it is shown, so a tick that overlaps this one never shows it again.
        if (m_seenIds.contains(notification.id()))
            continue;
        m_seenIds.insert(notification.id());
        co_await showToast(notification.id(), notification.title(), notification.message(),
                           notificationTypeKey(notification.type()));
    }
}

QCoro::Task<void> DesktopNotificationService::showTestToast()
{
    QPointer<DesktopNotificationService> self(this);
    if (!m_initialized)
        co_await initialize();
    if (!self)
        co_return;
    const QString now = QDateTime::currentDateTime().toString(Qt::TextDate);
    co_await showToast(-1, QStringLiteral("Test toast"),
                       QStringLiteral("If you see this, toasts are working. ") + now,
                       QStringLiteral("announcement"));
}

QCoro::Task<void> DesktopNotificationService::showToast(qint64 id, QString title, QString message, QString typeKey)
{
    try {
        // The platform identifies a notification by a signed 32-bit number.
        if (id == std::numeric_limits<qint64>::min() || (id < 0 ? -id : id) > std::numeric_limits<qint32>::max())
            throw std::out_of_range("notification id " + std::to_string(id) + " does not fit a 32-bit identifier");
        if (!m_notifier)
            throw std::runtime_error("No desktop notifications on this platform");
        const int platformId = static_cast<int>(id < 0 ? -id : id);
        co_await m_notifier->show(platformId, title, message, typeKey);
        // The title is the backend's text: it may hold line breaks that would
        // pass for lines of their own, so the diagnostic names the id only.
        logLine(QStringLiteral("[DesktopNotif] show id=") + QString::number(id));
    } catch (const std::exception &error) {
        logFailure(QStringLiteral("[DesktopNotif] show failed: "), QString::fromUtf8(error.what()));
    }
}

} // namespace quorvane
