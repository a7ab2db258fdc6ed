#pragma once

#include "platform/tray_icon.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStringList>

#include <stdexcept>

namespace quorvane::testing {

// Records what is set on the tray instead of showing it. failOn() makes one
// setter throw, as the real tray does on a desktop without a tray; calls()
// lists every call in order, failed ones included.
class FakeTrayIcon final : public TrayIcon
{
public:
    enum class Setter { Icon, ToolTip, ContextMenu, Status };

    using TrayIcon::TrayIcon;

    void setIcon(const QIcon &icon) override
    {
        enter(Setter::Icon, QStringLiteral("setIcon"));
        if (icon.isNull())
            throw std::runtime_error("Tray icon image is empty");
        m_icon = icon;
        ++m_iconChanges;
    }
    void setToolTip(const QString &text) override
    {
        enter(Setter::ToolTip, QStringLiteral("setToolTip"));
        m_toolTip = text;
    }
    void setStatus(TrayStatus status) override
    {
        enter(Setter::Status, QStringLiteral("setStatus"));
        m_status = status;
    }
    void setContextMenu(const QList<TrayMenuItem> &items) override
    {
        enter(Setter::ContextMenu, QStringLiteral("setContextMenu"));
        m_menuItems = items;
    }
    void popUpContextMenu() override
    {
        m_calls.append(QStringLiteral("popUpContextMenu"));
        ++m_popUpCount;
    }
    void destroy() override
    {
        m_calls.append(QStringLiteral("destroy"));
        m_destroyed = true;
    }
    void watchForTray() override { ++m_watchCount; }

    void failOn(Setter setter, const QString &message = QStringLiteral("System tray unavailable"))
    {
        m_failingSetter = setter;
        m_failure = message;
    }
    // The desktop gains a tray: the setters work from now on.
    void appear()
    {
        m_failure.clear();
        Q_EMIT trayAppeared();
    }
    int watchCount() const { return m_watchCount; }
    // The user's clicks.
    void click() { Q_EMIT clicked(); }
    void chooseMenuItem(const QString &key) { Q_EMIT menuItemClicked(key); }

    QIcon icon() const { return m_icon; }
    // The icon's image at this pixel size.
    QImage iconImage(int pixelSize) const { return m_icon.pixmap(QSize(pixelSize, pixelSize), 1.0).toImage(); }
    int iconChanges() const { return m_iconChanges; }
    QString toolTip() const { return m_toolTip; }
    TrayStatus status() const { return m_status; }
    const QList<TrayMenuItem> &menuItems() const { return m_menuItems; }
    int popUpCount() const { return m_popUpCount; }
    bool isDestroyed() const { return m_destroyed; }
    const QStringList &calls() const { return m_calls; }

private:
    void enter(Setter setter, const QString &name)
    {
        m_calls.append(name);
        if (m_failure.isEmpty() || m_failingSetter != setter)
            return;
        // The message the real tray gives for a desktop without one.
        if (m_failure == u"System tray unavailable")
            throw TrayUnavailable(m_failure.toStdString());
        throw std::runtime_error(m_failure.toStdString());
    }

    Setter m_failingSetter = Setter::Icon;
    QString m_failure;
    QIcon m_icon;
    int m_iconChanges = 0;
    QString m_toolTip;
    TrayStatus m_status = TrayStatus::active;
    QList<TrayMenuItem> m_menuItems;
    int m_popUpCount = 0;
    int m_watchCount = 0;
    bool m_destroyed = false;
    QStringList m_calls;
};

} // namespace quorvane::testing
