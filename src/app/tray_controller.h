#pragma once

#include "platform/tray_icon.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace quorvane {

class MainWindow;

// The tray icon's menu and its three keyed actions. A primary click pops the
// menu up; it never shows the window directly.
class TrayController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrayController)

public:
    static QList<TrayMenuItem> menuItems();
    static constexpr const char *iconPath = ":/assets/tray_icon.png";

    TrayController(TrayIcon *tray, MainWindow *window, QObject *parent = nullptr);

    // Icon, tool tip, menu, in that order; throws when the platform refuses one.
    void setUp();

    // Runs the entry with this key; an unknown key does nothing.
    void activate(const QString &key);

    std::function<void()> onTestToast;
    std::function<void()> onQuit;

private:
    QPointer<TrayIcon> m_tray;
    QPointer<MainWindow> m_window;
};

} // namespace quorvane
