#pragma once

#include "platform/tray_icon.h"

#include <functional>
#include <memory>

class QDBusServiceWatcher;
class QMenu;
class QSystemTrayIcon;

namespace quorvane {

// The tray icon through QSystemTrayIcon (a StatusNotifierItem or an XEmbed
// icon on Linux). The menu is not attached to the icon: it appears only when
// the application pops it up, which it does on a primary click.
class SystemTrayIcon final : public TrayIcon
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SystemTrayIcon)

public:
    // `trayAvailable` answers whether the desktop has a tray; by default
    // QSystemTrayIcon::isSystemTrayAvailable().
    explicit SystemTrayIcon(std::function<bool()> trayAvailable = {}, QObject *parent = nullptr);
    ~SystemTrayIcon() override;

    void setIcon(const QString &imagePath) override;
    void setToolTip(const QString &text) override;
    void setContextMenu(const QList<TrayMenuItem> &items) override;
    void popUpContextMenu() override;
    void destroy() override;
    void watchForTray() override;

    // The Qt objects behind the tray, or null before the first setter and after destroy().
    QSystemTrayIcon *systemTrayIcon() const { return m_icon.get(); }
    QMenu *menu() const { return m_menu.get(); }

private:
    QSystemTrayIcon &ensureIcon();

    std::function<bool()> m_trayAvailable;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QDBusServiceWatcher> m_watcher;
    bool m_destroyed = false;
};

} // namespace quorvane
