#pragma once

#include "platform/platform_services.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

namespace quorvane {

class MainWindow;
class TrayController;

// The root of the running application: the window with its screens, the tray
// and the start-up sequence that brings them up.
class QuorvaneApp final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuorvaneApp)

public:
    explicit QuorvaneApp(const PlatformServices &platform, QObject *parent = nullptr);
    ~QuorvaneApp() override;

    // The start-up sequence. Failures before the UI runs end it (and propagate);
    // the tray and launch-at-login steps are guarded.
    QCoro::Task<void> start();

    MainWindow *window() const;
    TrayController *tray() const { return m_tray; }

    // Removes the tray icon, allows closing and destroys the window; quitting() follows.
    void quit();

Q_SIGNALS:
    // The window is gone; the process should end.
    void quitting();

private:
    void setUpTray();
    // `retry`: a tray appeared after the first attempt found none.
    void trySetUpTray(bool retry);
    // Once the first frame is on screen (or the splash went unpainted): the tray.
    void afterFirstFrame();
    void setUpLaunchAtLogin();
    void runRootUi();

    PlatformServices m_platform;
    QPointer<MainWindow> m_window;
    TrayController *m_tray = nullptr;
    bool m_firstFrameShown = false;
    bool m_quitting = false;
};

} // namespace quorvane
