#pragma once

#include "app/tray_icon_painter.h"
#include "app/tray_look.h"
#include "platform/tray_icon.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace quorvane {

class MainWindow;

// The tray icon's menu and its three keyed actions, and the icon as a status
// light: the unread count, a warning tint while the balance is low, the tool
// tip and the status follow the notification list and the wallet as their
// holders change (no timer of its own). A primary click pops the menu up; it
// never shows the window directly.
class TrayController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrayController)

public:
    static QList<TrayMenuItem> menuItems();
    static constexpr const char *iconPath = ":/assets/tray_icon.argb";
    // The icon without badge or tint (raw pixels: no image decoder, no
    // image-format plugin before the first frame); null when missing.
    static QImage iconImage();

    TrayController(TrayIcon *tray, MainWindow *window, QObject *parent = nullptr);

    // Icon, tool tip, menu, in that order, then the status when it is not the
    // tray's initial "active"; throws when the platform refuses one.
    void setUp();

    // Runs the entry with this key; an unknown key does nothing.
    void activate(const QString &key);

    // What the icon shows now (also before the tray is set up).
    TrayLook look() const;

    std::function<void()> onTestToast;
    std::function<void()> onQuit;

private:
    void followState();
    // Hands the tray what changed since the last look it was given.
    void update();
    const TrayIconPainter &painter();

    QPointer<TrayIcon> m_tray;
    QPointer<MainWindow> m_window;
    std::optional<TrayIconPainter> m_painter;
    // The look the tray shows; nothing until setUp() has succeeded.
    std::optional<TrayLook> m_shown;
};

} // namespace quorvane
