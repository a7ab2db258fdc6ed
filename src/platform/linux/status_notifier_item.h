#pragma once

#include "platform/linux/status_notifier_types.h"
#include "platform/tray_icon.h"

#include <QDBusConnection>
#include <QIcon>
#include <QObject>
#include <QString>

#include <memory>

class QDBusServiceWatcher;

namespace quorvane {

class StatusNotifierItemAdaptor;

// The tray icon as a StatusNotifierItem of our own on the session bus: the
// protocol that Linux trays speak today (KDE Plasma, the AppIndicator
// extension of GNOME, Xfce, LXQt, waybar). Qt's own item cannot say that it
// needs attention; this one carries the icon in every size, the tool tip and
// the status ("Active" or "NeedsAttention"), tells the tray of each change,
// and registers again whenever a StatusNotifierWatcher (re)appears.
class StatusNotifierItem final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusNotifierItem)

public:
    static constexpr const char *watcherService = "org.kde.StatusNotifierWatcher";
    static constexpr const char *watcherPath = "/StatusNotifierWatcher";
    static constexpr const char *itemPath = "/StatusNotifierItem";

    explicit StatusNotifierItem(const QDBusConnection &connection, QObject *parent = nullptr);
    ~StatusNotifierItem() override;

    // Whether a StatusNotifierWatcher is on this bus (asks the bus itself).
    static bool watcherPresent(const QDBusConnection &connection);

    // Puts the item on the bus and registers it with the watcher; throws
    // std::runtime_error when its name or object cannot be registered.
    void publish();
    bool isPublished() const { return m_published; }
    // The item's own bus name ("org.kde.StatusNotifierItem-<pid>-<n>").
    QString serviceName() const { return m_serviceName; }

    void setIcon(const QIcon &icon);
    void setToolTip(const QString &text);
    void setStatus(TrayStatus status);

    // As the tray reads them.
    SniImageList images() const { return m_images; }
    QString toolTip() const { return m_toolTip; }
    QString status() const;

    // The tray's primary click (Activate).
    void activate();

Q_SIGNALS:
    void activated();

private:
    void registerWithWatcher();

    QDBusConnection m_connection;
    QString m_serviceName;
    StatusNotifierItemAdaptor *m_adaptor;
    std::unique_ptr<QDBusServiceWatcher> m_watcher;
    bool m_published = false;
    SniImageList m_images;
    QString m_toolTip;
    TrayStatus m_status = TrayStatus::active;
};

} // namespace quorvane
