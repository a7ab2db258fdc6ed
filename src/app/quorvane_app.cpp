#include "app/quorvane_app.h"

#include "app/main_window.h"
#include "app/screen_routes.h"
#include "navigation/navigator.h"
#include "app/tray_controller.h"
#include "platform/app_info.h"
#include "platform/launch_at_login.h"
#include "platform/tray_icon.h"
#include "providers/auth_provider.h"
#include "providers/registry.h"
#include "screens/splash_screen.h"
#include "services/backend_config.h"
#include "services/desktop_notification_service.h"
#include "services/diagnostics.h"
#include "services/http_transport.h"
#include "theme/app_theme.h"

#include <QApplication>

#include <QTimer>

#include <exception>

namespace quorvane {

namespace {

// Starts a task nobody waits for; whatever it raises is discarded, as at the root.
QCoro::Task<void> detached(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

} // namespace

QuorvaneApp::QuorvaneApp(const PlatformServices &platform, QObject *parent)
    : QObject(parent)
    , m_platform(platform)
{
}

QuorvaneApp::~QuorvaneApp()
{
    delete m_window;
}

MainWindow *QuorvaneApp::window() const
{
    return m_window;
}

QCoro::Task<void> QuorvaneApp::start()
{
    // The registry and the desktop notification service reach the platform only
    // through what the host built; both are asked for it from here on.
    Registry::instance().setPlatform(m_platform);
    setScreenRoutes(standardScreenRoutes());
    DesktopNotificationService::setNotifier(m_platform.desktopNotifier);
    DesktopNotificationService::setPreferences(m_platform.preferences);
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        AppTheme::darkTheme().applyTo(*app, AppTheme::Fonts::LoadLater);

    // Desktop notifications are set up before anything can raise one: the test
    // toast in the tray menu and the home screen's poller both assume it. On a
    // first run this is where the platform asks the user for permission.
    QPointer<QuorvaneApp> self(this);
    co_await DesktopNotificationService::instance().initialize();
    if (!self)
        co_return;

    // The stored-session check waits on the credential store (on its own thread
    // and in another process); started here, it runs while the window is built.
    // The splash still routes only once its first frame is on screen.
    Registry::instance().read(authProvider);

    // Title, size and position are set before the window is first shown, so it
    // appears where and how it will stay instead of jumping once mapped.
    m_window = new MainWindow;
    m_window->applyWindowOptions();

    // A click on a desktop notification brings the window up wherever it is
    // (hidden in the tray, behind other windows), with the desktop's token so
    // that Wayland lets it take the focus; the home screen then takes the
    // user to the matter.
    connect(&DesktopNotificationService::instance(), &DesktopNotificationService::toastClicked, this,
            [this](const ToastClick &click) {
                if (m_window)
                    m_window->showAndFocus(click.activationToken);
            });

    // Showing the window (with close prevented) waits for the event loop, so
    // the splash pushed below is already its content when it first appears.
    QTimer::singleShot(0, m_window, [window = m_window] {
        if (window)
            window->finishSetUp();
    });

    // A failure of the tray or of launch-at-login is logged (or ignored) and
    // never keeps the UI from starting. The tray's icon itself is put up once
    // the first frame is on screen: finding the tray takes a connection to the
    // session bus and a round trip on it, which that frame does not need.
    setUpTray();
    setUpLaunchAtLogin();
    runRootUi();
}

void QuorvaneApp::setUpTray()
{
    // Until a tray has taken the icon, closing the window ends the app: hidden
    // before then, it could be beyond reach on a desktop without a tray.
    m_window->setCloseQuits(true);
    m_tray = new TrayController(m_platform.trayIcon, m_window, this);
    m_tray->onTestToast = [] { detached(DesktopNotificationService::instance().showTestToast()); };
    m_tray->onQuit = [this] { quit(); };
    connect(m_window, &MainWindow::quitRequested, this, &QuorvaneApp::quit);
    if (m_platform.trayIcon) {
        connect(m_platform.trayIcon, &TrayIcon::trayAppeared, this, [this] {
            if (m_window && m_window->closeQuits())
                trySetUpTray(true);
        });
    }
}

void QuorvaneApp::afterFirstFrame()
{
    if (m_firstFrameShown)
        return;
    m_firstFrameShown = true;
    trySetUpTray(false);
}

void QuorvaneApp::trySetUpTray(bool retry)
{
    // Quit may already have taken the window and the tray down.
    if (m_quitting || !m_window)
        return;
    try {
        m_tray->setUp();
        m_window->setCloseQuits(false);
        return;
    } catch (const TrayUnavailable &) {
        // A desktop without a tray (stock GNOME) is normal, not a failure: one
        // calm line at start that says what it means, and nothing on a retry.
        if (!retry)
            logLine(QStringLiteral("No system tray: closing the window quits Quorvane"));
    } catch (const std::exception &error) {
        logFailure(QStringLiteral("Tray init failed: "), QString::fromUtf8(error.what()));
    }
    // Without a tray, closing the window must end the app rather than hide it
    // beyond reach; should a tray appear later, the icon goes there then.
    m_window->setCloseQuits(true);
    if (m_platform.trayIcon)
        m_platform.trayIcon->watchForTray();
}

void QuorvaneApp::setUpLaunchAtLogin()
{
    try {
        if (!m_platform.appInfo || !m_platform.launchAtLogin)
            return;
        m_platform.launchAtLogin->setup(m_platform.appInfo->appName(), m_platform.appInfo->executablePath());
    } catch (...) {
        // The account settings' switch may then not work; nothing else depends on it.
    }
}

void QuorvaneApp::runRootUi()
{
    auto *splash = new SplashScreen;
    // The splash shows no text, so the fonts are registered once it is on screen,
    // before the first screen that needs them; unpainted, it routes a little later.
    // The first connection to the backend is opened first, so it is ready by the
    // time the first request goes out.
    connect(splash, &SplashScreen::firstFramePainted, this, [this] {
        QTimer::singleShot(0, this, [this] {
            HttpTransport::warmUp(BackendConfig::fromBuildSettings().endpoint);
            AppTheme::warmUpFontEngines(); // registers the fonts first
            afterFirstFrame();
        });
    });
    QTimer::singleShot(SplashScreen::unpaintedRoutingDelayMs / 2, this, [] { AppTheme::loadFonts(); });
    // An unpainted splash (its window hidden at once) routes after this
    // delay; the tray is set up by then too.
    QTimer::singleShot(SplashScreen::unpaintedRoutingDelayMs, this, [this] { afterFirstFrame(); });
    m_window->navigator()->push(splash);
}

void QuorvaneApp::quit()
{
    m_quitting = true;
    if (m_platform.trayIcon)
        m_platform.trayIcon->destroy();
    if (m_window) {
        m_window->setPreventClose(false);
        m_window->close();
        connect(m_window, &QObject::destroyed, this, &QuorvaneApp::quitting);
        m_window->deleteLater();
    } else {
        Q_EMIT quitting();
    }
}

} // namespace quorvane
