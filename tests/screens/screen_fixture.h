/*
 * Sets up a signed-in session for screen tests: fake platform services, a scripted local HTTP
 * backend and a fixed-size window holding a navigator. The constructor first resets the global
 * singletons, then points the panel base URL at the scripted server, stores a session token,
 * installs the fakes as the registry's platform and registers the standard screen routes. The
 * server's responder picks each reply from byAction by the request's action form field, so tests
 * script replies with answer() and count them with requestsFor(). The destructor destroys the
 * window and flushes deferred deletes before it resets the singletons again, so every fixture
 * starts and ends from the same global state.
 */
#pragma once

#include "app/screen_routes.h"
#include "navigation/navigator.h"
#include "fakes/fake_app_info.h"
#include "fakes/fake_clipboard.h"
#include "fakes/fake_credential_store.h"
#include "fakes/fake_desktop_notifier.h"
#include "fakes/fake_preferences_store.h"
#include "fakes/fake_save_file_picker.h"
#include "fakes/process_lifetime.h"
#include "fakes/fake_url_opener.h"
#include "platform/platform_services.h"
#include "providers/registry.h"
#include "services/api_service.h"
#include "services/backend_reachability.h"
#include "services/desktop_notification_service.h"
#include "services/session_storage.h"
#include "support/scripted_http_server.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QDir>
#include <QSet>

#include <memory>

namespace quorvane::testing {

// A signed-in session over fake stores, a scripted backend answering by
// action, and a window with a navigator to put screens in.
struct ScreenFixture
{
    // The credential and preferences stores are held by reference and are not created with the
    // fixture, so keys a test writes into them stay there unless the test removes them.
    FakeCredentialStore &credentials = forProcessLifetime<FakeCredentialStore>();
    FakePreferencesStore &preferences = forProcessLifetime<FakePreferencesStore>();
    FakeAppInfo appInfo;
    FakeUrlOpener urlOpener;
    FakeClipboard clipboard;
    FakeDesktopNotifier notifier;
    FakeSaveFilePicker savePicker;
    ScriptedHttpServer server;
    // Replies keyed by action name without the "quorvane_mobile_" prefix. answer() fills it and
    // the responder reads it on each request.
    QHash<QString, ScriptedReply> byAction;
    // Owns the whole widget tree, so resetting it destroys the navigator and every screen pushed
    // into it.
    std::unique_ptr<QWidget> window;
    Navigator *navigator = nullptr;

    ScreenFixture()
    {
        // Screen tests compare colours against the dark theme's palette, so that theme is applied
        // to the running application. The cast needs the instance to be a QApplication.
        AppTheme::darkTheme().applyTo(*static_cast<QApplication *>(QCoreApplication::instance()));
        Registry::reset();
        ApiService::resetHooks();
        DesktopNotificationService::reset();
        // A case that left the backend out of reach does not hold the next one's controls.
        BackendReachability::reset();
        // API calls go to the scripted server on the loopback address at whatever port it listens
        // on.
        qputenv("QUORVANE_PANEL_BASE_URL", QStringLiteral("http://127.0.0.1:%1").arg(server.port()).toUtf8());
        qputenv("QUORVANE_SITE_BASE_URL", QByteArrayLiteral("https://site.test"));
        // A stored token makes the app treat the session as signed in.
        credentials.setValue(SessionStorage::tokenKey(), QStringLiteral("tok-1"));
        PlatformServices platform;
        platform.credentials = &credentials;
        platform.preferences = &preferences;
        platform.appInfo = &appInfo;
        platform.urlOpener = &urlOpener;
        platform.clipboard = &clipboard;
        platform.desktopNotifier = &notifier;
        platform.saveFilePicker = &savePicker;
        Registry::instance().setPlatform(platform);
        setScreenRoutes(standardScreenRoutes());
        // Reads the first "action" field and drops the prefix by its length, so
        // "quorvane_mobile_get_account" looks up "get_account". An action with no scripted reply
        // gets a success with empty data, and a request with no action field gets an empty object
        // with status 404.
        server.setResponder([this](const RecordedRequest &request) {
            for (const auto &[key, value] : request.formFields()) {
                if (key == u"action") {
                    const QString action = value.mid(QStringLiteral("quorvane_mobile_").size());
                    return byAction.value(action, ScriptedReply::json(R"({"success":true,"data":{}})"));
                }
            }
            return ScriptedReply::json("{}", 404);
        });
        window = std::make_unique<QWidget>();
        window->setFixedSize(480, 820);
        navigator = new Navigator(window.get());
        navigator->setGeometry(0, 0, 480, 820);
    }

    ~ScreenFixture()
    {
        window.reset();
        // Objects queued with deleteLater while the window was torn down are destroyed here, while
        // the registry and hooks still stand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Registry::reset();
        ApiService::resetHooks();
        DesktopNotificationService::reset();
    }

    // Replaces any earlier reply for the same action. A nonzero delayMs holds the reply back, so a
    // test can keep a request in flight.
    void answer(const QString &action, const QByteArray &json, int delayMs = 0)
    {
        ScriptedReply reply = ScriptedReply::json(json);
        reply.delayMs = delayMs;
        byAction.insert(action, reply);
    }

    // Counts recorded requests whose action field equals the prefixed action name. Zero means the
    // action was never sent.
    int requestsFor(const QString &action) const
    {
        int count = 0;
        for (const RecordedRequest &request : server.requests()) {
            for (const auto &[key, value] : request.formFields()) {
                if (key == u"action" && value == QStringLiteral("quorvane_mobile_") + action)
                    ++count;
            }
        }
        return count;
    }

    // Uses QUORVANE_TEST_OUTPUT, or the system temp folder when that is unset, plus "/home", and
    // creates the folder before returning it.
    static QString outputDir()
    {
        const QString dir = qEnvironmentVariable("QUORVANE_TEST_OUTPUT", QDir::tempPath()) + QStringLiteral("/home");
        QDir().mkpath(dir);
        return dir;
    }
};

} // namespace quorvane::testing
