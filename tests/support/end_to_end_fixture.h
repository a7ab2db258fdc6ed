#pragma once

// What every end-to-end test stands on: the sandbox in this process on a free
// loopback port, the client's addresses pointed at it, fakes for the platform
// services, a session stored through the real AuthService, and the
// process-wide state (registry, request hooks, desktop notifications) cleared
// around each case. A test holds one as a member, calls start() from init()
// (or from the case, for options of its own) and stop() from cleanup(). The
// application is the case's own, or the fixture's through launch().
#include "app/main_window.h"
#include "app/quorvane_app.h"
#include "fakes/fake_app_info.h"
#include "fakes/fake_clipboard.h"
#include "fakes/fake_credential_store.h"
#include "fakes/fake_desktop_notifier.h"
#include "fakes/fake_image_picker.h"
#include "fakes/fake_launch_at_login.h"
#include "fakes/fake_preferences_store.h"
#include "fakes/fake_save_file_picker.h"
#include "fakes/fake_tray_icon.h"
#include "fakes/fake_url_opener.h"
#include "fakes/process_lifetime.h"
#include "navigation/navigator.h"
#include "providers/offline_provider.h"
#include "providers/registry.h"
#include "sandbox/sandbox_client.h"
#include "sandbox/server/sandbox_server.h"
#include "screens/home/home_screen.h"
#include "services/api_service.h"
#include "services/auth_service.h"
#include "services/backend_reachability.h"
#include "services/desktop_notification_service.h"
#include "services/session_storage.h"
#include "support/test_helpers.h"

#include <QCoreApplication>
#include <QTest>

#include <memory>

namespace quorvane::testing {

class EndToEndFixture final
{
public:
    static QString demoEmail() { return QStringLiteral("demo@quorvane.test"); }
    static QString demoPassword() { return QStringLiteral("demo1234"); }
    // A reseller who has not been through the first-run setup.
    static QString newAccountEmail() { return QStringLiteral("new@quorvane.test"); }

    // Clears the process-wide state and starts the sandbox with `options` (its
    // port and chatter are the fixture's). False when the sandbox did not start.
    bool start(sandbox::SandboxOptions options = {})
    {
        resetProcessState();
        options.port = 0;
        options.quiet = true;
        m_options = options;
        m_server = std::make_unique<sandbox::SandboxServer>(options);
        if (!m_server->start())
            return false;
        m_port = m_server->port();
        const QByteArray base = m_server->baseUrl().toString().toUtf8();
        qputenv("QUORVANE_PANEL_BASE_URL", base);
        qputenv("QUORVANE_SITE_BASE_URL", base);
        qputenv("QUORVANE_GOOGLE_AUTH_URL", base + "/o/oauth2/v2/auth");
        m_client = std::make_unique<sandbox::SandboxClient>(m_server->baseUrl());
        // Replies that arrive after a case has ended still read the stores.
        credentials = &forProcessLifetime<FakeCredentialStore>();
        preferences = &forProcessLifetime<FakePreferencesStore>();
        return true;
    }

    // The backend goes away (its port closed); the client's addresses stay.
    void stopServer() { m_server.reset(); }
    // The backend comes back on the same port. With a seed file in the
    // options its accounts and sessions come back too.
    bool restartServer()
    {
        sandbox::SandboxOptions options = m_options;
        options.port = m_port;
        m_server = std::make_unique<sandbox::SandboxServer>(options);
        return m_server->start();
    }

    void stop()
    {
        if (m_app) {
            m_app->quit();
            m_app.reset();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        resetProcessState();
        m_client.reset();
        m_server.reset();
    }

    // What a sign-out and a new start of the application would leave behind.
    static void resetProcessState()
    {
        Registry::reset();
        ApiService::resetHooks();
        DesktopNotificationService::reset();
        BackendReachability::reset();
        OfflineNotifier::setScheduler({});
    }

    // Stores a session for the account, as a sign-in on an earlier run would.
    bool signIn(const QString &email = demoEmail(), const QString &password = demoPassword())
    {
        const AuthService auth(SessionStorage(*credentials, *preferences));
        return await(auth.login(email, password)).success && credentials->value(SessionStorage::tokenKey());
    }

    PlatformServices platform()
    {
        PlatformServices s;
        s.credentials = credentials;
        s.preferences = preferences;
        s.trayIcon = &tray;
        s.desktopNotifier = &notifier;
        s.launchAtLogin = &launchAtLogin;
        s.appInfo = &appInfo;
        s.urlOpener = &opener;
        s.clipboard = &clipboard;
        s.imagePicker = &picker;
        s.saveFilePicker = &savePicker;
        return s;
    }

    // Starts the application and waits for its home screen (nullptr when it
    // does not come).
    static HomeScreen *startHome(QuorvaneApp &app)
    {
        await(app.start());
        Navigator *navigator = app.window()->navigator();
        if (!QTest::qWaitFor([navigator] { return qobject_cast<HomeScreen *>(navigator->top()) != nullptr; }, 20000))
            return nullptr;
        return qobject_cast<HomeScreen *>(navigator->top());
    }

    // Starts an application of the fixture's own, held until stop(), and
    // waits for its home screen (nullptr when it does not come).
    HomeScreen *launch()
    {
        m_app = std::make_unique<QuorvaneApp>(platform());
        return startHome(*m_app);
    }
    HomeScreen *launchSignedIn(const QString &email = demoEmail())
    {
        return signIn(email) ? launch() : nullptr;
    }
    // The application launch() started.
    QuorvaneApp &app() { return *m_app; }

    // The backend as the application reaches it with the stored session, for
    // reading back what a screen saved.
    ApiService api() const { return ApiService(AuthService(SessionStorage(*credentials, *preferences))); }

    // One of the sandbox's own controls (faults, configuration); true when it
    // took the request.
    bool admin(const QString &path, const nlohmann::json &body)
    {
        return m_client->admin("POST", path, m_server->adminKey(), body).status == 200;
    }

    sandbox::SandboxServer &server() { return *m_server; }
    sandbox::SandboxClient &client() { return *m_client; }

    FakeTrayIcon tray;
    FakeDesktopNotifier notifier;
    FakeLaunchAtLogin launchAtLogin;
    FakeAppInfo appInfo;
    FakeUrlOpener opener;
    FakeClipboard clipboard;
    FakeImagePicker picker;
    FakeSaveFilePicker savePicker;
    FakeCredentialStore *credentials = nullptr;
    FakePreferencesStore *preferences = nullptr;

private:
    sandbox::SandboxOptions m_options;
    quint16 m_port = 0;
    std::unique_ptr<sandbox::SandboxServer> m_server;
    std::unique_ptr<sandbox::SandboxClient> m_client;
    std::unique_ptr<QuorvaneApp> m_app;
};

// The first visible widget of that name under `root`, else nullptr.
inline QWidget *shownChild(QWidget *root, const QString &name)
{
    for (QWidget *child : root->findChildren<QWidget *>(name)) {
        if (child->isVisible())
            return child;
    }
    return nullptr;
}

} // namespace quorvane::testing
