#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace quorvane {

class DesktopNotifier;

// The one process-wide owner of desktop notifications: sets them up (asking
// for permission where the platform asks), raises them and hands clicks back
// to the application through onNotificationTap.
class DesktopNotificationService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopNotificationService)

public:
    static DesktopNotificationService &instance();
    // Forgets the instance; for tests.
    static void reset();

    // The platform notifier that instance() uses; set at start-up before initialize().
    static void setNotifier(DesktopNotifier *notifier);

    bool isInitialized() const { return m_initialized; }

    // Sets up the platform's desktop notifications once; later calls do nothing.
    // Failures of the platform set-up are not caught.
    QCoro::Task<void> initialize();

    // Raises one test notification; initialises first when needed.
    QCoro::Task<void> showTestToast();

    // Shows one desktop notification for a backend notification. Never throws:
    // a failure is logged with the "[DesktopNotif] show failed: " line.
    QCoro::Task<void> showToast(qint64 id, QString title, QString message, QString typeKey);

    // Called with the payload (type key) of a clicked desktop notification.
    std::function<void(const QString &)> onNotificationTap;

private:
    explicit DesktopNotificationService(DesktopNotifier *notifier);
    ~DesktopNotificationService() override;

    QPointer<DesktopNotifier> m_notifier;
    bool m_initialized = false;
};

} // namespace quorvane
