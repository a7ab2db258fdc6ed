#include "app/first_frame_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace quorvane {

void FirstFrameProbe::installIfRequested()
{
    if (qEnvironmentVariableIsEmpty("QUORVANE_EXIT_AFTER_FIRST_FRAME"))
        return;
    qApp->installEventFilter(new FirstFrameProbe(qApp));
}

bool FirstFrameProbe::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_fired && event->type() == QEvent::Paint && watched->objectName() == QLatin1String("splashScreen")) {
        m_fired = true;
        // Let the paint finish, then report.
        QTimer::singleShot(0, qApp, [] {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("first-frame-ns %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            // Work started right after the first frame still counts towards peak memory.
            const int settleMs = qEnvironmentVariableIntValue("QUORVANE_EXIT_AFTER_FIRST_FRAME");
            QTimer::singleShot(settleMs, qApp, [] { QCoreApplication::exit(0); });
        });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quorvane
