#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace quorvane {

struct TrayMenuItem
{
    enum class Kind { Normal, Separator };
    Kind kind = Kind::Normal;
    QString key;
    QString label;

    friend bool operator==(const TrayMenuItem &, const TrayMenuItem &) = default;
};

// The tray (menu-bar) icon with a keyed context menu. Each setter throws
// std::runtime_error when the platform has no tray to put it in.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~TrayIcon() override = default;

    virtual void setIcon(const QString &imagePath) = 0;
    virtual void setToolTip(const QString &text) = 0;
    virtual void setContextMenu(const QList<TrayMenuItem> &items) = 0;
    virtual void popUpContextMenu() = 0;
    // Removes the icon from the tray; nothing is shown afterwards.
    virtual void destroy() = 0;

Q_SIGNALS:
    // Primary-button click on the icon.
    void clicked();
    void menuItemClicked(const QString &key);
};

} // namespace quorvane
