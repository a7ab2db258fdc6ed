/*
 * Publishes the application's tray icon as a StatusNotifierItem on a D-Bus connection. The
 * constructor picks a bus name unique to the process and item and creates the adaptor that exports
 * the interface. publish() then registers the object and the name, announces the item to the
 * watcher, and watches for any later watcher so it can register again. The setters keep the
 * images, tool tip and status. Once the item is published, they emit the adaptor's change signals
 * so the tray reads the properties again. The destructor takes the object and name off the bus
 * only after a successful publish.
 */
#include "platform/linux/status_notifier_item.h"

#include "platform/linux/status_notifier_item_adaptor.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>

#include <stdexcept>

namespace quorvane {

namespace {

// Counts the items made in this process, so that two items never share a bus name.
int g_instances = 0;

} // namespace

// The first item of process 4242 is named "org.kde.StatusNotifierItem-4242-1", and a second one
// ends in "-2".
StatusNotifierItem::StatusNotifierItem(const QDBusConnection &connection, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_serviceName(QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
                        .arg(QCoreApplication::applicationPid())
                        .arg(++g_instances))
    , m_adaptor(new StatusNotifierItemAdaptor(this))
{
    // Runs for every item, before any property holding these types can be read from the bus.
    registerStatusNotifierTypes();
}

StatusNotifierItem::~StatusNotifierItem()
{
    if (m_published) {
        // The watcher forgets the item as its name leaves the bus.
        m_connection.unregisterObject(QString::fromLatin1(itemPath));
        m_connection.unregisterService(m_serviceName);
    }
}

bool StatusNotifierItem::watcherPresent(const QDBusConnection &connection)
{
    // Without a connection or its bus interface there is nothing to ask, so no watcher is assumed.
    if (!connection.isConnected() || !connection.interface())
        return false;
    // A synchronous question to the bus daemon, answered while the caller waits.
    return connection.interface()->isServiceRegistered(QString::fromLatin1(watcherService)).value();
}

void StatusNotifierItem::publish()
{
    // Publishing again after a success does nothing.
    if (m_published)
        return;
    if (!m_connection.isConnected())
        throw std::runtime_error("No session bus for the tray icon");
    if (!m_connection.registerObject(QString::fromLatin1(itemPath), this, QDBusConnection::ExportAdaptors))
        throw std::runtime_error("The tray icon's object could not be put on the session bus");
    // On failure the object registered just before is removed again, so a failed publish leaves
    // nothing on the bus and may be retried.
    if (!m_connection.registerService(m_serviceName)) {
        m_connection.unregisterObject(QString::fromLatin1(itemPath));
        throw std::runtime_error(QString(u"The tray icon's name could not be registered: " + m_serviceName).toStdString());
    }
    m_published = true;
    // A tray that restarts (a panel that crashed, a shell reloaded) brings a
    // new watcher, which knows nothing of the item until it registers again.
    m_watcher = std::make_unique<QDBusServiceWatcher>(QString::fromLatin1(watcherService), m_connection,
                                                      QDBusServiceWatcher::WatchForRegistration);
    // The watcher exists only after both registrations succeeded, so it fires only for a published
    // item.
    connect(m_watcher.get(), &QDBusServiceWatcher::serviceRegistered, this, [this] { registerWithWatcher(); });
    registerWithWatcher();
}

void StatusNotifierItem::registerWithWatcher()
{
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(watcherService),
                                                       QString::fromLatin1(watcherPath),
                                                       QString::fromLatin1(watcherService),
                                                       QStringLiteral("RegisterStatusNotifierItem"));
    // The watcher is told the item's bus name, and the item's object sits at itemPath under that
    // name.
    call << m_serviceName;
    // Not waited for: a watcher that is slow to answer must not hold up the window.
    m_connection.asyncCall(call);
}

void StatusNotifierItem::setIcon(const QIcon &icon)
{
    // Images are stored even before publishing, so the first read after publish already sees them.
    m_images = sniImages(icon);
    if (!m_published)
        return;
    // Both signals are sent because the attention icon answers with the same images.
    Q_EMIT m_adaptor->NewIcon();
    Q_EMIT m_adaptor->NewAttentionIcon();
}

void StatusNotifierItem::setToolTip(const QString &text)
{
    // Unchanged text sends no signal.
    if (text == m_toolTip)
        return;
    m_toolTip = text;
    if (m_published)
        Q_EMIT m_adaptor->NewToolTip();
}

void StatusNotifierItem::setStatus(TrayStatus status)
{
    if (status == m_status)
        return;
    m_status = status;
    if (m_published)
        Q_EMIT m_adaptor->NewStatus(this->status());
}

QString StatusNotifierItem::status() const
{
    // Every status other than needsAttention is reported as "Active".
    return m_status == TrayStatus::needsAttention ? QStringLiteral("NeedsAttention") : QStringLiteral("Active");
}

void StatusNotifierItem::activate()
{
    // The adaptor calls this from its Activate slot, on the tray's primary click.
    Q_EMIT activated();
}

} // namespace quorvane
