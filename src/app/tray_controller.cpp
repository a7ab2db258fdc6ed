#include "app/tray_controller.h"

#include "app/main_window.h"
#include "components/embedded_image.h"
#include "providers/notifications_provider.h"
#include "providers/provider_watch.h"
#include "providers/registry.h"
#include "providers/wallet_provider.h"

#include <QImage>

#include <exception>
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
        followState();
    }
}

void TrayController::followState()
{
    // The holders tell of every change (and are followed to their successors
    // after a sign-out); the tray is told only when what it shows changes.
    watch(notificationsProvider, this, [this] { update(); });
    watch(walletProvider, this, [this] { update(); });
}

TrayLook TrayController::look() const
{
    Registry &registry = Registry::instance();
    return TrayLook::from(registry.read(notificationsProvider).state(), registry.read(walletProvider).state());
}

QImage TrayController::iconImage()
{
    return embeddedRawPixels(QString::fromLatin1(iconPath));
}

const TrayIconPainter &TrayController::painter()
{
    if (!m_painter) {
        QImage base = iconImage();
        if (base.isNull())
            throw std::runtime_error("Tray icon image cannot be read: " + std::string(iconPath));
        m_painter.emplace(std::move(base));
    }
    return *m_painter;
}

void TrayController::setUp()
{
    if (!m_tray)
        throw std::runtime_error("No tray on this platform");
    m_shown.reset();
    const TrayLook now = look();
    m_tray->setIcon(painter().icon(now.unread, now.lowBalance));
    m_tray->setToolTip(now.toolTip);
    m_tray->setContextMenu(menuItems());
    if (now.needsAttention)
        m_tray->setStatus(TrayStatus::needsAttention);
    m_shown = now;
}

void TrayController::update()
{
    if (!m_tray || !m_shown)
        return;
    const TrayLook now = look();
    const TrayLook before = *m_shown;
    if (now == before)
        return;
    try {
        if (now.unread != before.unread || now.lowBalance != before.lowBalance)
            m_tray->setIcon(painter().icon(now.unread, now.lowBalance));
        if (now.toolTip != before.toolTip)
            m_tray->setToolTip(now.toolTip);
        if (now.needsAttention != before.needsAttention)
            m_tray->setStatus(now.needsAttention ? TrayStatus::needsAttention : TrayStatus::active);
        m_shown = now;
    } catch (const std::exception &) {
        // The tray went away meanwhile; what it shows is set again in full
        // when the application sets it up anew.
    }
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
