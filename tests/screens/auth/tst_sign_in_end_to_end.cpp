// Signing in against the in-process sandbox backend, through the real screens.
#include "sign_in_harness.h"

#include "components/main_button.h"
#include "components/text_button.h"
#include "providers/session_services.h"
#include "screens/auth/change_password_screen.h"
#include "screens/auth/forgot_password_screen.h"
#include "screens/auth/google_button.h"
#include "screens/auth/login_screen.h"
#include "services/desktop_google_auth.h"
#include "support/end_to_end_fixture.h"
#include "support/headless_chromium_browser.h"
#include "support/plain_http_browser.h"
#include "support/test_helpers.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// The single password typed for each fixture account these tests sign in with. The password-change
// test also types it as the current password.
const QString kPassword = EndToEndFixture::demoPassword();

} // namespace

// Each test slot gets a freshly started sandbox and a new sign-in window in init, and both are
// torn down in cleanup. Stored credentials, a changed password or an installed fault therefore
// never carry over from one slot to the next.
class TestSignInEndToEnd : public QObject
{
    Q_OBJECT

private:
    // Owns the in-process sandbox server and the admin client used to read its outbox and install
    // faults. It is started in init and stopped in cleanup, once per test.
    EndToEndFixture m_e2e;
    // Rebuilt for every test. cleanup resets it before the sandbox stops, so no screen is left
    // talking to a server that is gone.
    std::unique_ptr<SignInHarness> m_h;

    // Fills both login fields and clicks the sign-in button, which exercises the button path
    // rather than Enter. It does not wait for the outcome; each caller polls for the screen it
    // expects.
    void signInWithPassword(const QString &email)
    {
        m_h->type(QStringLiteral("emailField"), email);
        m_h->type(QStringLiteral("passwordField"), kPassword);
        QTest::mouseClick(m_h->find<MainButton>(QStringLiteral("signInButton")), Qt::LeftButton);
    }

    // Reads the stored session back through a fresh backend client.
    bool storedSessionWorks()
    {
        // The client is built from the harness platform, so the request depends on what sign-in
        // left in the platform's stores rather than on the auth state held in memory.
        const ApiService api = apiServiceFor(m_h->platform);
        try {
            await(api.getAccount());
            return true;
        } catch (const std::exception &error) {
            // A failing account request becomes false plus a warning carrying the backend's
            // message. The caller's QVERIFY then fails with context instead of an exception
            // escaping the test slot.
            qWarning("getAccount failed: %s", error.what());
            return false;
        }
    }

    // Walks every outbox message and keeps the code of the last one addressed to email that has a
    // code, because later matches overwrite earlier ones. It returns an empty string when the
    // outbox is not an object, has no messages array, or has no match. The caller's size check
    // against 6 then fails.
    QString latestCode(const QString &email)
    {
        // The sandbox's outbox is an admin route, so the request carries the server's admin key.
        const auto outbox = m_e2e.client().admin("GET", QStringLiteral("/__sandbox/outbox"), m_e2e.server().adminKey()).data();
        QString code;
        if (outbox.is_object() && outbox.contains("messages")) {
            for (const auto &message : outbox["messages"]) {
                if (message.value("to", std::string()) == email.toStdString() && message.contains("code"))
                    code = QString::fromStdString(message["code"].get<std::string>());
            }
        }
        return code;
    }

private Q_SLOTS:
    // Applies the dark theme to the application once for the whole run, before any window is
    // created.
    void initTestCase() { AppTheme::darkTheme().applyTo(*qApp); }

    void init()
    {
        // The sandbox and its addresses are the shared fixture's; the window
        // is the sign-in screens' own harness, without the application around it.
        QVERIFY(m_e2e.start());
        m_h = std::make_unique<SignInHarness>(m_e2e.server().baseUrl());
        m_h->navigator->push(new LoginScreen);
        m_h->show();
        // Waits for the auth state to settle as unauthenticated, so each test starts from a login
        // screen that accepts input.
        QTRY_COMPARE(m_h->auth().state().status, AuthStatus::unauthenticated);
    }

    void cleanup()
    {
        m_h.reset();
        m_e2e.stop();
    }

    void passwordSignIn()
    {
        signInWithPassword(EndToEndFixture::demoEmail());
        // The wait covers the backend round trip. Home replacing the login screen, rather than
        // stacking above it, is what depth 1 confirms next.
        QTRY_COMPARE(m_h->topName(), QStringLiteral("homeScreen"));
        QCOMPARE(m_h->navigator->depth(), 1);
        const auto token = m_h->credentials.value(QStringLiteral("auth_token"));
        QVERIFY(token && !token->isEmpty());
        // The token in the credential store must be the same one the auth state holds in memory.
        QCOMPARE(m_h->auth().state().token, token);
        QCOMPARE(m_h->preferences.entries().value(QStringLiteral("auth_email")), EndToEndFixture::demoEmail());
        QVERIFY(storedSessionWorks());
    }

    // Submits with Enter in the password field instead of the button. The backend's refusal text
    // must reach the auth state unchanged, and no token may be stored.
    void wrongPasswordShowsTheBackendsMessage()
    {
        m_h->type(QStringLiteral("emailField"), EndToEndFixture::demoEmail());
        m_h->type(QStringLiteral("passwordField"), QStringLiteral("not-it"));
        m_h->enter(QStringLiteral("passwordField"));
        QTRY_COMPARE(m_h->auth().state().status, AuthStatus::error);
        QCOMPARE(m_h->auth().state().error, std::optional<QString>(QStringLiteral("Invalid email or password.")));
        QCOMPARE(m_h->credentials.value(QStringLiteral("auth_token")), std::optional<QString>());
    }

    void twoFactorWithTheCodeFromTheOutbox()
    {
        // Signing in with this account leads to the code screen instead of home, as the next wait
        // requires.
        const QString email = QStringLiteral("2fa@quorvane.test");
        signInWithPassword(email);
        QTRY_COMPARE(m_h->topName(), QStringLiteral("twoFactorScreen"));
        // A wrong code first: the challenge stays valid.
        m_h->type(QStringLiteral("codeField"), QStringLiteral("000000"));
        // No Enter or click follows the typing: the code field submits by itself once six digits
        // are in, and the refusal shows up as the auth error.
        QTRY_COMPARE(m_h->auth().state().error, std::optional<QString>(QStringLiteral("Invalid verification code.")));
        // The real code is read only after the wrong attempt. The test therefore relies on the
        // same challenge and code still being accepted.
        const QString code = latestCode(email);
        QCOMPARE(code.size(), 6);
        // Clears the field first so the real code isn't appended to the six wrong digits.
        m_h->field(QStringLiteral("codeField"))->setText(QString());
        m_h->type(QStringLiteral("codeField"), code);
        QTRY_COMPARE(m_h->topName(), QStringLiteral("homeScreen"));
        QCOMPARE(m_h->preferences.entries().value(QStringLiteral("auth_email")), email);
        QVERIFY(storedSessionWorks());
    }

    void registration()
    {
        // Starts from the login screen's link, so the register screen is pushed by the real
        // navigation.
        QTest::mouseClick(m_h->find<TextButton>(QStringLiteral("createAccountLink")), Qt::LeftButton);
        QCOMPARE(m_h->topName(), QStringLiteral("registerScreen"));
        m_h->type(QStringLiteral("nameField"), QStringLiteral("Zoë Example"));
        // The email is typed with surrounding spaces; the stored preference below must hold it
        // trimmed.
        m_h->type(QStringLiteral("emailField"), QStringLiteral(" zoe.e2e@example.test "));
        m_h->type(QStringLiteral("usernameField"), QStringLiteral("zoe-e2e"));
        m_h->type(QStringLiteral("passwordField"), QStringLiteral("longenough1"));
        m_h->type(QStringLiteral("confirmField"), QStringLiteral("longenough1"));
        m_h->enter(QStringLiteral("confirmField"));
        // A new reseller's store is not set up yet: the setup wizard opens above the home screen.
        QTRY_COMPARE(m_h->topName(), QStringLiteral("setupWizardScreen"));
        // Depth 2 means home sits below the setup wizard, with the login and register screens
        // gone.
        QCOMPARE(m_h->navigator->depth(), 2);
        QCOMPARE(m_h->preferences.entries().value(QStringLiteral("auth_email")), QStringLiteral("zoe.e2e@example.test"));
        QCOMPARE(m_h->preferences.entries().value(QStringLiteral("auth_name")), QStringLiteral("Zoë Example"));
        QVERIFY(storedSessionWorks());
        // The new account signs in with its password.
        QVERIFY(!m_e2e.client().signIn(QStringLiteral("zoe.e2e@example.test"), QStringLiteral("longenough1")).isEmpty());
    }

    void passwordResetRequest()
    {
        QTest::mouseClick(m_h->find<TextButton>(QStringLiteral("forgotPasswordLink")), Qt::LeftButton);
        // qobject_cast confirms the link pushed a ForgotPasswordScreen. The pointer is kept to
        // poll isSent.
        auto *screen = qobject_cast<ForgotPasswordScreen *>(m_h->navigator->top());
        QVERIFY(screen);
        m_h->type(QStringLiteral("emailField"), EndToEndFixture::demoEmail());
        m_h->enter(QStringLiteral("emailField"));
        // isSent turns true only after the backend answered the reset request, so the outbox is
        // read after that.
        QTRY_VERIFY(screen->isSent());
        const auto outbox = m_e2e.client().admin("GET", QStringLiteral("/__sandbox/outbox"), m_e2e.server().adminKey()).data();
        QVERIFY(outbox.is_object() && outbox.contains("messages"));
        bool mailed = false;
        // Any message matching both the recipient and the subject sets mailed; no other message
        // can clear it.
        for (const auto &message : outbox["messages"])
            mailed |= message.value("to", std::string()) == "demo@quorvane.test"
                && message.value("subject", std::string()) == "Reset your Quorvane password";
        QVERIFY(mailed);
    }

    void passwordChangeSwitchesTheToken()
    {
        signInWithPassword(EndToEndFixture::demoEmail());
        QTRY_COMPARE(m_h->topName(), QStringLiteral("homeScreen"));
        // value_or turns a missing token into an empty string, which keeps the later inequality
        // check meaningful.
        const QString oldToken = m_h->credentials.value(QStringLiteral("auth_token")).value_or(QString());
        // The change-password screen is pushed directly over home instead of being reached through
        // a menu.
        m_h->navigator->push(createChangePasswordScreen());
        m_h->type(QStringLiteral("currentPasswordField"), kPassword);
        m_h->type(QStringLiteral("newPasswordField"), QStringLiteral("brand-new-pass"));
        m_h->type(QStringLiteral("confirmPasswordField"), QStringLiteral("brand-new-pass"));
        m_h->enter(QStringLiteral("confirmPasswordField"));
        // Home on top again means the change screen closed after the backend accepted the change.
        QTRY_COMPARE(m_h->topName(), QStringLiteral("homeScreen"));
        const QString newToken = m_h->credentials.value(QStringLiteral("auth_token")).value_or(QString());
        QVERIFY(!newToken.isEmpty());
        QVERIFY(newToken != oldToken);
        QCOMPARE(m_h->auth().state().token, std::optional<QString>(newToken));
        // The next request carries the new token and is accepted; the old one is gone.
        QVERIFY(storedSessionWorks());
        // The old token is posted straight through the sandbox client, outside the app, and must
        // now be refused.
        QVERIFY(!m_e2e.client().post(QStringLiteral("get_account"), {}, oldToken).success());
        QVERIFY(m_e2e.client().post(QStringLiteral("get_account"), {}, newToken).success());
        // A fresh sign-in with the new password must return a non-empty token.
        QVERIFY(!m_e2e.client().signIn(EndToEndFixture::demoEmail(), QStringLiteral("brand-new-pass")).isEmpty());
    }

    void googleThroughThePagesWithAPlainHttpClient()
    {
        // PlainHttpBrowser follows the sign-in pages for the given account. Assigning it as
        // urlOpener and re-registering the platform with the Registry makes the Google button open
        // its URL through it.
        PlainHttpBrowser browser(QStringLiteral("alex.e2e@gmail.example"));
        m_h->platform.urlOpener = &browser;
        Registry::instance().setPlatform(m_h->platform);
        QTest::mouseClick(m_h->find<GoogleButton>(QStringLiteral("googleButton")), Qt::LeftButton);
        // A new account through Google: its store is not set up yet, so the wizard opens above home.
        QTRY_COMPARE_WITH_TIMEOUT(m_h->topName(), QStringLiteral("setupWizardScreen"), 15000);
        // A new Google account also lands with the wizard above home, at depth 2.
        QCOMPARE(m_h->navigator->depth(), 2);
        // The redirect is compared with its fragment removed, so only the loopback scheme, host
        // and port must match.
        QCOMPARE(browser.redirect().toString(QUrl::RemoveFragment), QStringLiteral("http://127.0.0.1:8420"));
        QVERIFY(browser.completionPage().contains("Completing sign-in..."));
        QVERIFY(browser.finalPage().contains("Sign-in successful!"));
        QCOMPARE(m_h->preferences.entries().value(QStringLiteral("auth_email")), QStringLiteral("alex.e2e@gmail.example"));
        // The welcome message is polled because it may appear after the screen change.
        QTRY_VERIFY(m_h->message());
        QCOMPARE(m_h->message()->text(), QStringLiteral("Welcome to Quorvane!"));
        QVERIFY(storedSessionWorks());
    }

    // The backend refuses the Google token: the browser says the sign-in
    // failed, as the window does, and nothing is stored.
    void googleRefusedByTheBackendShowsTheFailurePage()
    {
        // Installs a sandbox fault so the google_auth action is refused with the given message,
        // which must reach the auth state unchanged.
        const auto fault = m_e2e.client().admin("POST", QStringLiteral("/__sandbox/faults"), m_e2e.server().adminKey(),
                                           {{"action", "google_auth"}, {"kind", "refuse"},
                                            {"message", "Google sign-in is not available"}});
        // If the fault can't be installed, the response body becomes the failure message.
        QVERIFY2(fault.success(), fault.body.constData());
        PlainHttpBrowser browser(QStringLiteral("alex.e2e@gmail.example"));
        m_h->platform.urlOpener = &browser;
        Registry::instance().setPlatform(m_h->platform);
        QTest::mouseClick(m_h->find<GoogleButton>(QStringLiteral("googleButton")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_h->auth().state().status, AuthStatus::error, 15000);
        // The final page is polled separately because the browser may still be loading it when the
        // window turns to error.
        QTRY_VERIFY(!browser.finalPage().isEmpty());
        QVERIFY(browser.finalPage().contains("Sign-in failed"));
        QVERIFY(browser.finalPage().contains("Return to Quorvane"));
        QVERIFY(!browser.finalPage().contains("Sign-in successful!"));
        QCOMPARE(m_h->auth().state().error, std::optional<QString>(QStringLiteral("Google sign-in is not available")));
        // The login screen stays on top, with nothing pushed after the refusal.
        QCOMPARE(m_h->topName(), QStringLiteral("loginScreen"));
        QVERIFY(!m_h->credentials.value(QStringLiteral("auth_token")));
    }

    void googleThroughHeadlessChromium()
    {
        // An empty executable path means no browser was found, and the test is skipped instead of
        // failing.
        if (HeadlessChromiumBrowser::executable().isEmpty())
            QSKIP("chromium is not installed (scripts/install-deps.sh installs it)");
        HeadlessChromiumBrowser browser(EndToEndFixture::demoEmail());
        m_h->platform.urlOpener = &browser;
        Registry::instance().setPlatform(m_h->platform);
        QTest::mouseClick(m_h->find<GoogleButton>(QStringLiteral("googleButton")), Qt::LeftButton);
        // qWaitFor with a 60-second limit is used instead of QTRY so the browser can be stopped
        // before any check. The tail of its output then serves as the failure message.
        const bool home = QTest::qWaitFor([this] { return m_h->topName() == QLatin1String("homeScreen"); }, 60000);
        browser.stop();
        QVERIFY2(home, browser.output().right(2000).constData());
        QCOMPARE(m_h->preferences.entries().value(QStringLiteral("auth_email")), EndToEndFixture::demoEmail());
        QVERIFY(storedSessionWorks());
        // A short wait gives a welcome that would be posted a chance to show before the test
        // checks that none did.
        QTest::qWait(20);
        QVERIFY(!m_h->message()); // an existing account: no welcome
    }
};

// QTEST_MAIN creates the QApplication that the widgets and the theme need, then runs every private
// slot.
QTEST_MAIN(TestSignInEndToEnd)
#include "tst_sign_in_end_to_end.moc"
