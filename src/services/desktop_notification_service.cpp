#include "services/desktop_notification_service.h"

#include "platform/desktop_notifier.h"
#include "platform/preferences_store.h"
#include "services/api_service.h"
#include "services/desktop_notification_settings.h"
#include "services/diagnostics.h"

#include <QDateTime>
#include <QUrl>

#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>

namespace quorvane {

namespace {
DesktopNotificationService *g_service = nullptr;
DesktopNotifier *g_notifier = nullptr;
PreferencesStore *g_preferences = nullptr;

// The platform number of the condensed toast: a later one replaces the
// earlier, which only ever stood for notifications the sheet now lists.
constexpr int condensedPlatformId = 0;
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

void DesktopNotificationService::setPreferences(PreferencesStore *preferences)
{
    g_preferences = preferences;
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
    connect(m_notifier, &DesktopNotifier::activated, this, &DesktopNotificationService::onActivated);
    // A refusal is not acted upon: the service counts as set up all the same.
    QPointer<DesktopNotificationService> self(this);
    co_await m_notifier->requestPermission();
    if (self)
        m_initialized = true;
}

void DesktopNotificationService::onActivated(const QString &payload, const QString &activationToken)
{
    const ToastClick click{ToastTarget::fromPayload(payload), activationToken};
    QPointer<DesktopNotificationService> self(this);
    Q_EMIT toastClicked(click);
    if (self && onNotificationTap)
        onNotificationTap(click);
}

QString DesktopNotificationService::lastSeenKey(const QString &account)
{
    // Percent-encoded: an address may hold characters the settings file
    // reads as separators.
    return QStringLiteral("desktop_notifications/last_seen_id/")
        + QString::fromLatin1(QUrl::toPercentEncoding(account.trimmed().toLower()));
}

void DesktopNotificationService::startPolling(ApiService api, QString account)
{
    if (!m_initialized)
        return;
    m_pollTimer.stop();
    m_api.emplace(std::move(api));
    m_account = account.trimmed();
    m_lastSeenId.reset();
    if (g_preferences && !m_account.isEmpty()) {
        try {
            if (const std::optional<QString> stored = g_preferences->read(lastSeenKey(m_account))) {
                bool ok = false;
                const qint64 id = stored->toLongLong(&ok);
                if (ok)
                    m_lastSeenId = id;
            }
        } catch (const std::exception &) {
            // Nothing remembered: the start's own list decides what is known.
        }
    }
    loadInitialIds(); // not waited for: the first tick and this do not wait for each other
    m_pollTimer.start(m_pollInterval);
}

bool DesktopNotificationService::isKnown(qint64 id) const
{
    // The last seen id covers what this run has not learnt yet: after a
    // restart whose first read failed, the notifications announced before the
    // restart stay announced.
    return m_seenIds.contains(id) || (m_lastSeenId && id <= *m_lastSeenId);
}

void DesktopNotificationService::rememberLastSeen(qint64 id)
{
    if (m_lastSeenId && id <= *m_lastSeenId)
        return;
    m_lastSeenId = id;
    if (!g_preferences || m_account.isEmpty())
        return;
    try {
        g_preferences->write(lastSeenKey(m_account), QString::number(id));
    } catch (const std::exception &) {
        // Remembered for this run only.
    }
}

QCoro::Task<void> DesktopNotificationService::loadInitialIds()
{
    QPointer<DesktopNotificationService> self(this);
    const ApiService api = *m_api;
    QList<AppNotification> current;
    try {
        current = co_await api.getNotifications();
    } catch (...) {
        // Silent: the first check that succeeds then announces what is newer
        // than the last notification remembered (everything, when none is).
        co_return;
    }
    if (!self || current.isEmpty())
        co_return;
    qint64 highest = current.constFirst().id();
    for (const AppNotification &notification : current) {
        m_seenIds.insert(notification.id());
        highest = std::max(highest, notification.id());
    }
    rememberLastSeen(highest);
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
    if (!self)
        co_return;
    // Marked as seen (and remembered) before anything is shown, so a tick that
    // overlaps this one, or a restart while they are shown, never shows them again.
    QList<AppNotification> fresh;
    for (const AppNotification &notification : current) {
        if (isKnown(notification.id()))
            continue;
        m_seenIds.insert(notification.id());
        fresh.append(notification);
    }
    if (fresh.isEmpty())
        co_return;
    const auto highest = std::max_element(fresh.cbegin(), fresh.cend(), [](const auto &a, const auto &b) {
        return a.id() < b.id();
    });
    rememberLastSeen(highest->id());
    Q_EMIT notificationsArrived();
    if (!self)
        co_return;

    QList<AppNotification> shown;
    for (const AppNotification &notification : fresh) {
        if (isTypeEnabled(notificationTypeKey(notification.type())))
            shown.append(notification);
    }
    if (shown.size() > condenseAbove) {
        QCoro::Task<void> condensed = showCondensed(shown);
        co_await std::move(condensed);
        co_return;
    }
    for (const AppNotification &notification : shown) {
        if (!self)
            co_return;
        // Its type's switch was read above.
        QCoro::Task<bool> one = display(notification.id(), notification.title(), notification.message(),
                                        ToastTarget::forType(notificationTypeKey(notification.type()), notification.id()));
        co_await std::move(one);
    }
}

QCoro::Task<void> DesktopNotificationService::showCondensed(QList<AppNotification> fresh)
{
    const QString title = QString::number(fresh.size()) + QStringLiteral(" new notifications");
    QStringList lines;
    for (const AppNotification &notification : fresh) {
        if (lines.size() == condensedTitles)
            break;
        if (!notification.title().trimmed().isEmpty())
            lines.append(notification.title().simplified());
    }
    const qsizetype more = fresh.size() - lines.size();
    if (more > 0 && !lines.isEmpty())
        lines.append(QStringLiteral("and ") + QString::number(more) + QStringLiteral(" more"));
    // Named: g++ 12 mishandles temporaries inside a co_await.
    QCoro::Task<bool> shown = display(condensedPlatformId, title, lines.join(u'\n'), ToastTarget::forSheet());
    co_await std::move(shown);
}

QCoro::Task<void> DesktopNotificationService::showTestToast()
{
    QPointer<DesktopNotificationService> self(this);
    if (!m_initialized)
        co_await initialize();
    if (!self)
        co_return;
    const QString now = QDateTime::currentDateTime().toString(Qt::TextDate);
    QCoro::Task<bool> shown = display(-1, QStringLiteral("Test toast"),
                                      QStringLiteral("If you see this, toasts are working. ") + now,
                                      ToastTarget::forType(QStringLiteral("announcement")));
    co_await std::move(shown);
}

bool DesktopNotificationService::isTypeEnabled(const QString &typeKey) const
{
    // A key outside the vocabulary has no switch of its own.
    const std::optional<NotificationType> type = notificationTypeFromKey(typeKey);
    return !type || DesktopNotificationSettings(g_preferences).isEnabled(*type);
}

QCoro::Task<bool> DesktopNotificationService::showToast(qint64 id, QString title, QString message, QString typeKey)
{
    if (!isTypeEnabled(typeKey))
        co_return false;
    QCoro::Task<bool> shown = display(id, title, message, ToastTarget::forType(typeKey, id));
    co_return co_await std::move(shown);
}

QCoro::Task<bool> DesktopNotificationService::display(qint64 id, QString title, QString message, ToastTarget target)
{
    try {
        // The platform identifies a notification by a signed 32-bit number.
        if (id == std::numeric_limits<qint64>::min() || (id < 0 ? -id : id) > std::numeric_limits<qint32>::max())
            throw std::out_of_range("notification id " + std::to_string(id) + " does not fit a 32-bit identifier");
        if (!m_notifier)
            throw std::runtime_error("No desktop notifications on this platform");
        const int platformId = static_cast<int>(id < 0 ? -id : id);
        QCoro::Task<void> showing = m_notifier->show(platformId, title, message, target.payload());
        co_await std::move(showing);
        // The title is the backend's text: it may hold line breaks that would
        // pass for lines of their own, so the diagnostic names the id only.
        if (target.sheet)
            logLine(QStringLiteral("[DesktopNotif] show condensed"));
        else
            logLine(QStringLiteral("[DesktopNotif] show id=") + QString::number(id));
        co_return true;
    } catch (const std::exception &error) {
        logFailure(QStringLiteral("[DesktopNotif] show failed: "), QString::fromUtf8(error.what()));
    }
    co_return false;
}

} // namespace quorvane
