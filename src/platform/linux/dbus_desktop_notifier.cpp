#include "platform/linux/dbus_desktop_notifier.h"

#include "platform/linux/freedesktop_notifications_proxy.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QPointer>

#include <stdexcept>

namespace quorvane {

namespace {

// A view of static text: loading the library runs no constructor of ours.
constexpr QStringView defaultAction = u"default";

} // namespace

DBusDesktopNotifier::DBusDesktopNotifier(QObject *parent)
    : DesktopNotifier(parent)
{
}

DBusDesktopNotifier::DBusDesktopNotifier(const QDBusConnection &connection, QObject *parent)
    : DesktopNotifier(parent)
    , m_connection(connection)
{
}

FreedesktopNotificationsProxy &DBusDesktopNotifier::proxy()
{
    if (!m_proxy) {
        // Subscribing before the first Notify call is enough: clicks can only
        // come for notifications that were shown.
        m_proxy = std::make_unique<FreedesktopNotificationsProxy>(m_connection ? *m_connection
                                                                               : QDBusConnection::sessionBus());
        connect(m_proxy.get(), &FreedesktopNotificationsProxy::ActionInvoked, this,
                &DBusDesktopNotifier::onActionInvoked);
        connect(m_proxy.get(), &FreedesktopNotificationsProxy::ActivationToken, this,
                &DBusDesktopNotifier::onActivationToken);
    }
    return *m_proxy;
}

DBusDesktopNotifier::~DBusDesktopNotifier() = default;

QCoro::Task<bool> DBusDesktopNotifier::requestPermission()
{
    // The freedesktop.org service has no permission request: showing is always allowed.
    co_return true;
}

QDBusConnection DBusDesktopNotifier::connection() const
{
    return m_connection ? *m_connection : QDBusConnection::sessionBus();
}

QString DBusDesktopNotifier::escapeBodyMarkup(const QString &body)
{
    QString escaped;
    escaped.reserve(body.size());
    for (const QChar c : body) {
        if (c == u'&')
            escaped += QStringLiteral("&amp;");
        else if (c == u'<')
            escaped += QStringLiteral("&lt;");
        else if (c == u'>')
            escaped += QStringLiteral("&gt;");
        else
            escaped += c;
    }
    return escaped;
}

QCoro::Task<bool> DBusDesktopNotifier::bodyIsMarkup(QDBusConnection connection)
{
    // Named, not a temporary in the co_await: g++ 12 destroys such temporaries twice.
    const QDBusPendingCall call
        = connection.asyncCall(FreedesktopNotificationsProxy::methodCall(QStringLiteral("GetCapabilities")));
    const QDBusMessage reply = co_await call;
    // A service that does not say what it does is taken to render markup:
    // a body shown with "&amp;" in it is the lesser harm.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        co_return true;
    co_return reply.arguments().constFirst().toStringList().contains(QStringLiteral("body-markup"));
}

QCoro::Task<void> DBusDesktopNotifier::show(int id, QString title, QString body, QString payload)
{
    const uint replacesId = m_serverIdById.value(id, 0);
    proxy(); // listening for clicks before anything can be clicked
    // The calls go out on a copy of the connection, so a notification under
    // way is still shown should this notifier go meanwhile.
    const QDBusConnection bus = connection();
    QPointer<DBusDesktopNotifier> self(this);

    // A service that renders markup in the body would render the backend's
    // markup too (bold text, links, images from local files): there the body
    // is escaped, as the freedesktop notification rules ask. Any other service
    // shows the body as it is. The summary is never markup.
    if (co_await bodyIsMarkup(bus))
        body = escapeBodyMarkup(body);

    const QVariantMap hints{
        {QStringLiteral("urgency"), QVariant::fromValue(uchar(1))},
        {QStringLiteral("desktop-entry"), QStringLiteral("quorvane")},
        {QStringLiteral("sound-name"), QStringLiteral("message-new-instant")},
    };
    QDBusMessage notify = FreedesktopNotificationsProxy::methodCall(QStringLiteral("Notify"));
    notify << QStringLiteral("Quorvane") << replacesId << QString() << title << body
           << QStringList{defaultAction.toString(), QStringLiteral("Open")} << hints << -1;
    const QDBusPendingCall call = bus.asyncCall(notify);
    const QDBusMessage reply = co_await call;
    if (reply.type() == QDBusMessage::ErrorMessage)
        throw std::runtime_error(
            QString(u"Desktop notification failed: " + reply.errorName() + u": " + reply.errorMessage()).toStdString());
    bool ok = false;
    const uint serverId = reply.arguments().isEmpty() ? 0 : reply.arguments().constFirst().toUInt(&ok);
    if (!ok || serverId == 0)
        throw std::runtime_error("Desktop notification failed: the notification service gave no notification id");
    if (!self)
        co_return;

    if (replacesId != 0 && replacesId != serverId) {
        m_payloadByServerId.remove(replacesId);
        m_tokenByServerId.remove(replacesId);
    }
    m_serverIdById.insert(id, serverId);
    m_payloadByServerId.insert(serverId, payload);
}

void DBusDesktopNotifier::onActivationToken(uint serverId, const QString &token)
{
    // Broadcast like the clicks: kept only for notifications of ours.
    if (m_payloadByServerId.contains(serverId))
        m_tokenByServerId.insert(serverId, token);
}

void DBusDesktopNotifier::onActionInvoked(uint serverId, const QString &actionKey)
{
    // The service broadcasts every application's clicks; only ours carry a payload here.
    const auto found = m_payloadByServerId.constFind(serverId);
    if (found == m_payloadByServerId.constEnd())
        return;
    // A token serves one click only.
    const QString token = m_tokenByServerId.take(serverId);
    if (actionKey != defaultAction)
        return;
    Q_EMIT activated(found.value(), token);
}

} // namespace quorvane
