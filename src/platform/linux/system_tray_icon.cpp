#include "platform/linux/system_tray_icon.h"

#include "platform/linux/status_notifier_item.h"

#include <QAction>
#include <QCursor>
#include <QDBusServiceWatcher>
#include <QMenu>
#include <QSystemTrayIcon>

#include <stdexcept>
#include <utility>

namespace quorvane {

namespace {

// The tray's objects may be torn down from inside their own signals (the
// "quit" entry removes the tray), so they are deleted once that signal is over.
template<typename T>
void hideAndDeleteLater(std::unique_ptr<T> &object)
{
    if (object) {
        object->hide();
        object.release()->deleteLater();
    }
}

} // namespace

SystemTrayIcon::SystemTrayIcon(std::function<bool()> trayAvailable, QObject *parent)
    : TrayIcon(parent)
    , m_trayAvailable(std::move(trayAvailable))
{
}

SystemTrayIcon::SystemTrayIcon(const QDBusConnection &connection, std::function<bool()> trayAvailable, QObject *parent)
    : TrayIcon(parent)
    , m_connection(connection)
    , m_trayAvailable(std::move(trayAvailable))
{
}

SystemTrayIcon::~SystemTrayIcon() = default;

const QDBusConnection &SystemTrayIcon::connection()
{
    if (!m_connection)
        m_connection = QDBusConnection::sessionBus();
    return *m_connection;
}

bool SystemTrayIcon::trayAvailable()
{
    if (m_trayAvailable)
        return m_trayAvailable();
    return StatusNotifierItem::watcherPresent(connection()) || QSystemTrayIcon::isSystemTrayAvailable();
}

void SystemTrayIcon::ensureIcon()
{
    if (!trayAvailable())
        throw TrayUnavailable("System tray unavailable");
    if (m_item || m_icon)
        return;
    if (StatusNotifierItem::watcherPresent(connection())) {
        auto item = std::make_unique<StatusNotifierItem>(connection());
        item->publish();
        connect(item.get(), &StatusNotifierItem::activated, this, &TrayIcon::clicked);
        m_item = std::move(item);
        return;
    }
    m_icon = std::make_unique<QSystemTrayIcon>();
    connect(m_icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only the primary button counts; a secondary click is left alone.
        if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT clicked();
    });
}

void SystemTrayIcon::setIcon(const QIcon &icon)
{
    if (m_destroyed)
        return;
    ensureIcon();
    // An icon over a file that cannot be read is not null, but draws nothing.
    if (icon.isNull() || icon.pixmap(QSize(22, 22), 1.0).isNull())
        throw std::runtime_error("Tray icon image is empty");
    if (m_item) {
        m_item->setIcon(icon);
        return;
    }
    m_icon->setIcon(icon);
    m_icon->show();
}

void SystemTrayIcon::setToolTip(const QString &text)
{
    if (m_destroyed)
        return;
    ensureIcon();
    if (m_item)
        m_item->setToolTip(text);
    else
        m_icon->setToolTip(text);
}

void SystemTrayIcon::setStatus(TrayStatus status)
{
    if (m_destroyed)
        return;
    ensureIcon();
    // An XEmbed tray has no such notion: the icon's own look says it there.
    if (m_item)
        m_item->setStatus(status);
}

void SystemTrayIcon::setContextMenu(const QList<TrayMenuItem> &items)
{
    if (m_destroyed)
        return;
    ensureIcon();
    auto menu = std::make_unique<QMenu>();
    for (const TrayMenuItem &item : items) {
        if (item.kind == TrayMenuItem::Kind::Separator) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(item.label);
        action->setData(item.key);
        connect(action, &QAction::triggered, this, [this, key = item.key] { Q_EMIT menuItemClicked(key); });
    }
    hideAndDeleteLater(m_menu);
    m_menu = std::move(menu);
}

void SystemTrayIcon::popUpContextMenu()
{
    if (m_destroyed || !m_menu)
        return;
    m_menu->popup(QCursor::pos());
}

void SystemTrayIcon::watchForTray()
{
    if (m_destroyed || m_watcher)
        return;
    // Trays on Linux desktops today are StatusNotifierItem hosts, which register
    // this watcher name on the session bus; its arrival is the tray appearing.
    // Watching is event-driven: nothing runs while no tray comes.
    m_watcher = std::make_unique<QDBusServiceWatcher>(QString::fromLatin1(StatusNotifierItem::watcherService),
                                                      connection(), QDBusServiceWatcher::WatchForRegistration);
    connect(m_watcher.get(), &QDBusServiceWatcher::serviceRegistered, this, [this] {
        if (!m_destroyed && trayAvailable())
            Q_EMIT trayAppeared();
    });
}

void SystemTrayIcon::destroy()
{
    m_destroyed = true;
    hideAndDeleteLater(m_menu);
    hideAndDeleteLater(m_icon);
    if (m_item)
        m_item.release()->deleteLater();
}

} // namespace quorvane
