#include "app/startup.h"

#include "app/application.h"
#include "app/first_frame_probe.h"
#include "app/quorvane_app.h"
#include "app/tab_switch_probe.h"

#include <QCoro/QCoroTask>

namespace quorvane {

namespace {

// Errors that escape the start-up once the UI runs are discarded, like those
// that reach the event loop (Application::notify). Earlier ones end the start-up.
QCoro::Task<void> runStart(QuorvaneApp *root, Application *app)
{
    try {
        co_await root->start();
    } catch (...) {
        // exit() only acts on a running loop, and the loop may not have started yet.
        if (!root->window())
            QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    }
}

} // namespace

int startQuorvane(Application &app, const PlatformServices &platform)
{
    FirstFrameProbe::installIfRequested();
    TabSwitchProbe::installIfRequested();
    QuorvaneApp root(platform);
    QObject::connect(&root, &QuorvaneApp::quitting, &app, [] { QCoreApplication::exit(0); });
    runStart(&root, &app);
    return app.exec();
}

} // namespace quorvane
