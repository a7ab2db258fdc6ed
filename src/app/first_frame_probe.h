#pragma once

#include <QObject>

namespace quorvane {

// For the start-up benchmark: when QUORVANE_EXIT_AFTER_FIRST_FRAME is set,
// prints "first-frame-ns <CLOCK_MONOTONIC>" once the splash has painted its
// first frame and ends the process. When QUORVANE_REPORT_DASHBOARD_PAINT is
// set, prints "dashboard-painted-ns <CLOCK_MONOTONIC>" once the loaded
// dashboard has painted, and ends the process when its value is "exit".
// Inert otherwise.
class FirstFrameProbe final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FirstFrameProbe)

public:
    static void installIfRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    bool m_fired = false;
    bool m_dashboardFired = false;
    bool m_watchSplash = false;
    bool m_watchDashboard = false;
    bool m_exitAfterDashboard = false;
};

} // namespace quorvane
