#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

#include <stdexcept>

namespace quorvane {

struct TrayMenuItem
{
    enum class Kind { Normal, Separator };
    Kind kind = Kind::Normal;
    QString key;
    QString label;

    friend bool operator==(const TrayMenuItem &, const TrayMenuItem &) = default;
};

// Thrown when the desktop has no tray to put the icon in: a known condition of
// some desktops (stock GNOME), not a fault.
class TrayUnavailable final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Whether the icon asks for the user's attention (a StatusNotifierItem's
// Status: "Active" or "NeedsAttention"). Trays without such a notion show
// the icon the same either way.
enum class TrayStatus { active, needsAttention };

// The tray (menu-bar) icon with a keyed context menu. Each setter throws
// TrayUnavailable when the platform has no tray to put it in, and
// std::runtime_error for any other failure. The icon starts out active.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~TrayIcon() override = default;

    // The icon holds an image for each size the tray may ask for (16, 22,
    // 24, 32 px and their doubles for HiDPI); a null icon throws.
    virtual void setIcon(const QIcon &icon) = 0;
    virtual void setToolTip(const QString &text) = 0;
    virtual void setStatus(TrayStatus status) = 0;
    virtual void setContextMenu(const QList<TrayMenuItem> &items) = 0;
    virtual void popUpContextMenu() = 0;
    // Removes the icon from the tray; nothing is shown afterwards.
    virtual void destroy() = 0;
    // After a setter found no tray: report `trayAppeared` once the desktop
    // gains one (an indicator extension enabled, a panel started).
    virtual void watchForTray() {}

Q_SIGNALS:
    // Primary-button click on the icon.
    void clicked();
    void menuItemClicked(const QString &key);
    void trayAppeared();
};

} // namespace quorvane
