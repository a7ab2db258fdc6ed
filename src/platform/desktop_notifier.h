#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

namespace quorvane {

// Desktop notifications (Linux: org.freedesktop.Notifications over D-Bus).
// A click on a shown notification emits activated() with the payload it was
// shown with and, where the desktop hands one over, the token that lets the
// application's window take the focus in answer to the click.
class DesktopNotifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~DesktopNotifier() override = default;

    // Asks the user for permission where the platform has such a request;
    // returns whether notifications may be shown. A no-op returning true on Linux.
    virtual QCoro::Task<bool> requestPermission() = 0;
    // Shows a notification. `id` identifies it to the platform; showing the
    // same id again replaces the earlier one. Throws std::runtime_error on failure.
    virtual QCoro::Task<void> show(int id, QString title, QString body, QString payload) = 0;

Q_SIGNALS:
    // `activationToken` is the desktop's window activation token (XDG
    // activation on Wayland, a start-up id on X11), or empty.
    void activated(const QString &payload, const QString &activationToken);
};

} // namespace quorvane
