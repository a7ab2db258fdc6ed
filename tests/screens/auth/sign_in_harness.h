/*
 * Builds a test fixture that shows the application's screens in a fixed 480 by 820 window over
 * fake platform services and a backend at a given local address. The constructor sets the backend
 * address, resets the registry and installs the fakes before any widget exists. Tests push screens
 * onto navigator, call show, then act and check through type, enter, find and message on whichever
 * screen is on top.
 */
#pragma once

#include "app/screen_routes.h"
#include "navigation/navigator.h"
#include "components/message_bar.h"
#include "components/text_field.h"
#include "fakes/fake_credential_store.h"
#include "fakes/fake_google_browser.h"
#include "fakes/fake_preferences_store.h"
#include "fakes/process_lifetime.h"
#include "providers/auth_provider.h"
#include "providers/registry.h"
#include "support/scripted_http_server.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace quorvane::testing {

// A window the size of the application's with a navigator, the platform's
// fakes in the registry, and the backend pointed at a local address.
class SignInHarness final
{
public:
    explicit SignInHarness(const QUrl &backendBase)
    {
        // Set before the registry and screens are created, so the address is in place for
        // everything built below.
        qputenv("QUORVANE_PANEL_BASE_URL", backendBase.toString().toUtf8());
        Registry::reset();
        platform.credentials = &credentials;
        platform.preferences = &preferences;
        platform.urlOpener = &browser;
        Registry::instance().setPlatform(platform);
        setScreenRoutes(standardScreenRoutes());
        window = std::make_unique<QWidget>();
        window->setFixedSize(480, 820);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(window.get());
        layout->addWidget(navigator);
    }

    ~SignInHarness()
    {
        // The widgets go first, while the fakes they were given are still installed, and only then
        // is the registry cleared.
        window.reset();
        Registry::reset();
    }

    AuthNotifier &auth() { return Registry::instance().read(authProvider); }

    void show()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    template <typename T>
    T *find(const QString &name) const
    {
        // Only the top screen is searched, and an empty stack gives null rather than a lookup.
        return navigator->top() ? navigator->top()->findChild<T *>(name) : nullptr;
    }
    TextField *field(const QString &name) const { return find<TextField>(name); }

    void type(const QString &fieldName, const QString &text) const
    {
        TextField *f = field(fieldName);
        QVERIFY2(f, qPrintable(fieldName));
        f->lineEdit()->setFocus();
        // Short ASCII text is typed key by key; anything else is inserted at once, e.g. 10,000 'x'
        // characters (over 200) or "pässwörd-🙂" (ä is above 127).
        const bool plainKeys = text.size() <= 200
            && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 128; });
        if (!plainKeys)
            f->lineEdit()->insert(text); // as if pasted or typed through an input method
        else
            QTest::keyClicks(f->lineEdit(), text);
    }
    void enter(const QString &fieldName) const { QTest::keyClick(field(fieldName)->lineEdit(), Qt::Key_Return); }

    QString topName() const { return navigator->top() ? navigator->top()->objectName() : QString(); }
    MessageBar *message() const { return MessageBar::current(window.get()); }

    void screenshot(const QString &name) const
    {
        const QString dir = qEnvironmentVariable("QUORVANE_TEST_OUTPUT", QDir::tempPath()) + QStringLiteral("/sign_in");
        QDir().mkpath(dir);
        // Pending events are handled first, so the grab shows the latest layout and paint.
        QCoreApplication::processEvents();
        window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // References from forProcessLifetime, not owned by the harness, so they are not destroyed with
    // it.
    FakeCredentialStore &credentials = forProcessLifetime<FakeCredentialStore>();
    FakePreferencesStore &preferences = forProcessLifetime<FakePreferencesStore>();
    FakeGoogleBrowser browser;
    PlatformServices platform;
    std::unique_ptr<QWidget> window;
    Navigator *navigator = nullptr;
};

} // namespace quorvane::testing
