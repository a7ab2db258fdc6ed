#include "app/tray_controller.h"

#include "app/main_window.h"

#include <stdexcept>

namespace quorvane {

QList<TrayMenuItem> TrayController::menuItems()
{
    return {
        {TrayMenuItem::Kind::Normal, QStringLiteral("show"), QStringLiteral("Open Quorvane")},
        {TrayMenuItem::Kind::Normal, QStringLiteral("test_toast"), QStringLiteral("Send test toast")},
        {TrayMenuItem::Kind::Separator, QString(), QString()},
        {TrayMenuItem::Kind::Normal, QStringLiteral("quit"), QStringLiteral("Quit")},
    };
}

TrayController::TrayController(TrayIcon *tray, MainWindow *window, QObject *parent)
    : QObject(parent)
    , m_tray(tray)
    , m_window(window)
{
    if (m_tray) {
        connect(m_tray, &TrayIcon::clicked, this, [this] {
            if (m_tray)
                m_tray->popUpContextMenu();
        });
        connect(m_tray, &TrayIcon::menuItemClicked, this, &TrayController::activate);
    }
}

void TrayController::setUp()
{
    if (!m_tray)
        throw std::runtime_error("No tray on this platform");
    m_tray->setIcon(QString::fromLatin1(iconPath));
    m_tray->setToolTip(QStringLiteral("Quorvane"));
    m_tray->setContextMenu(menuItems());
}

void TrayController::activate(const QString &key)
{
    if (key == QLatin1String("show")) {
        if (m_window)
            m_window->showAndFocus();
    } else if (key == QLatin1String("test_toast")) {
        if (onTestToast)
            onTestToast();
    } else if (key == QLatin1String("quit")) {
        if (onQuit)
            onQuit();
    }
}

} // namespace quorvane
