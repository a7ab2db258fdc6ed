#include "platform/linux/system_tray_icon.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QCursor>
#include <QIcon>
#include <QImageReader>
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
    , m_trayAvailable(trayAvailable ? std::move(trayAvailable) : [] { return QSystemTrayIcon::isSystemTrayAvailable(); })
{
}

SystemTrayIcon::~SystemTrayIcon() = default;

QSystemTrayIcon &SystemTrayIcon::ensureIcon()
{
    if (!m_trayAvailable())
        throw TrayUnavailable("System tray unavailable");
    if (!m_icon) {
        m_icon = std::make_unique<QSystemTrayIcon>();
        connect(m_icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // Only the primary button counts; a secondary click is left alone.
            if (reason == QSystemTrayIcon::Trigger)
                Q_EMIT clicked();
        });
    }
    return *m_icon;
}

void SystemTrayIcon::setIcon(const QString &imagePath)
{
    if (m_destroyed)
        return;
    QSystemTrayIcon &icon = ensureIcon();
    QImageReader reader(imagePath);
    if (!reader.canRead())
        throw std::runtime_error(QString(u"Tray icon image cannot be read: " + imagePath).toStdString());
    icon.setIcon(QIcon(imagePath));
    icon.show();
}

void SystemTrayIcon::setToolTip(const QString &text)
{
    if (m_destroyed)
        return;
    ensureIcon().setToolTip(text);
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
    m_watcher = std::make_unique<QDBusServiceWatcher>(QStringLiteral("org.kde.StatusNotifierWatcher"),
                                                      QDBusConnection::sessionBus(),
                                                      QDBusServiceWatcher::WatchForRegistration);
    connect(m_watcher.get(), &QDBusServiceWatcher::serviceRegistered, this, [this] {
        if (!m_destroyed && m_trayAvailable())
            Q_EMIT trayAppeared();
    });
}

void SystemTrayIcon::destroy()
{
    m_destroyed = true;
    hideAndDeleteLater(m_menu);
    hideAndDeleteLater(m_icon);
}

} // namespace quorvane
