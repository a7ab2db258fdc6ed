#include "app/application.h"

#include "services/local_time_zone.h"

namespace quorvane {

namespace {

// Runs before QApplication starts any thread of its own.
int &withPinnedTimeZone(int &argc)
{
    pinLocalTimeZone();
    return argc;
}

} // namespace

Application::Application(int &argc, char **argv)
    : QApplication(withPinnedTimeZone(argc), argv)
{
    setApplicationName(QStringLiteral("Quorvane"));
    setOrganizationName(QStringLiteral("Quorvane"));
    setApplicationDisplayName(QStringLiteral("Quorvane"));
    // Ties the window to its installed desktop entry (Wayland's app id; the
    // X11 window class is the application name, the entry's StartupWMClass).
    setDesktopFileName(QStringLiteral("com.quorvane.Quorvane"));
    // The window only hides on close; the process ends through the tray's Quit
    // (or, without a tray, closing the window), which destroys the window and
    // quits explicitly.
    setQuitOnLastWindowClosed(false);
}

Application::~Application() = default;

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        return false;
    }
}

} // namespace quorvane
