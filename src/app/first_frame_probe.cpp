/*
 * Installs an application-wide event filter, only when one of the two environment variables asks
 * for it, and prints a CLOCK_MONOTONIC timestamp in nanoseconds for the first paint of the object
 * named "splashScreen" and of the one named "dashboardContent". installIfRequested needs qApp to
 * exist, which also parents the probe. The splash report always exits; the dashboard report exits
 * only when its variable is "exit".
 */
#include "app/first_frame_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace quorvane {

namespace {

void report(const char *what, bool exit)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds scaled to nanoseconds plus the remainder: 2 s and 500 ns print 2000000500; the flush
    // makes the line visible before any exit.
    std::printf("%s %lld\n", what, static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    if (exit)
        QCoreApplication::exit(0);
}

} // namespace

void FirstFrameProbe::installIfRequested()
{
    const bool firstFrame = !qEnvironmentVariableIsEmpty("QUORVANE_EXIT_AFTER_FIRST_FRAME");
    const QString dashboard = qEnvironmentVariable("QUORVANE_REPORT_DASHBOARD_PAINT");
    if (!firstFrame && dashboard.isEmpty())
        return;
    auto *probe = new FirstFrameProbe(qApp);
    probe->m_watchSplash = firstFrame;
    probe->m_watchDashboard = !dashboard.isEmpty();
    probe->m_exitAfterDashboard = dashboard == u"exit";
    qApp->installEventFilter(probe);
}

bool FirstFrameProbe::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Paint)
        return QObject::eventFilter(watched, event);
    // Each flag makes its report fire once; later paints pass through untouched.
    if (m_watchSplash && !m_fired && watched->objectName() == QLatin1String("splashScreen")) {
        m_fired = true;
        // Let the paint finish, then report.
        QTimer::singleShot(0, qApp, [] { report("first-frame-ns", true); });
    }
    if (m_watchDashboard && !m_dashboardFired && watched->objectName() == QLatin1String("dashboardContent")) {
        m_dashboardFired = true;
        const bool exit = m_exitAfterDashboard;
        QTimer::singleShot(0, qApp, [exit] { report("dashboard-painted-ns", exit); });
    }
    // Paint events are only observed, never consumed.
    return QObject::eventFilter(watched, event);
}

} // namespace quorvane
