#include "services/desktop_notification_service.h"

#include "platform/desktop_notifier.h"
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
        logLine(QStringLiteral("[DesktopNotif] show id=") + QString::number(id) + QStringLiteral(" title=") + title);
    } catch (const std::exception &error) {
        logFailure(QStringLiteral("[DesktopNotif] show failed: "), QString::fromUtf8(error.what()));
    }
}

} // namespace quorvane
