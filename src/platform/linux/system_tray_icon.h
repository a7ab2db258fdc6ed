#pragma once

#include "platform/tray_icon.h"

#include <QDBusConnection>

#include <functional>
#include <memory>
#include <optional>

class QDBusServiceWatcher;
class QMenu;
class QSystemTrayIcon;

namespace quorvane {

class StatusNotifierItem;

// The tray icon on Linux: a StatusNotifierItem of our own where the desktop
// runs a StatusNotifierWatcher (every tray of today), so the tray learns the
// icon's status too; else QSystemTrayIcon (an XEmbed tray on X11). The menu
// is not attached to the icon: it appears only when the application pops it
// up, which it does on a primary click.
class SystemTrayIcon final : public TrayIcon
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SystemTrayIcon)

public:
    // `trayAvailable` answers whether the desktop has a tray; by default a
    // StatusNotifierWatcher on the session bus or QSystemTrayIcon::isSystemTrayAvailable().
    // The session bus is connected to on first use, not here: the platform is
    // built before the first frame, which needs no tray.
    explicit SystemTrayIcon(std::function<bool()> trayAvailable = {}, QObject *parent = nullptr);
    // Over another bus connection; for tests.
    SystemTrayIcon(const QDBusConnection &connection, std::function<bool()> trayAvailable, QObject *parent = nullptr);
    ~SystemTrayIcon() override;

    void setIcon(const QIcon &icon) override;
    void setToolTip(const QString &text) override;
    void setStatus(TrayStatus status) override;
    void setContextMenu(const QList<TrayMenuItem> &items) override;
    void popUpContextMenu() override;
    void destroy() override;
    void watchForTray() override;

    // The objects behind the tray: one of the first two once a setter has
    // run, none before it or after destroy().
    StatusNotifierItem *statusNotifierItem() const { return m_item.get(); }
    QSystemTrayIcon *systemTrayIcon() const { return m_icon.get(); }
    QMenu *menu() const { return m_menu.get(); }

private:
    // Throws TrayUnavailable without a tray; creates the icon on first use.
    void ensureIcon();
    bool trayAvailable();
    const QDBusConnection &connection();

    std::optional<QDBusConnection> m_connection;
    std::function<bool()> m_trayAvailable;
    std::unique_ptr<StatusNotifierItem> m_item;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QDBusServiceWatcher> m_watcher;
    bool m_destroyed = false;
};

} // namespace quorvane
