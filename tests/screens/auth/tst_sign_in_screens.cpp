// The sign-in, registration and code screens, driven like a user would, over
// a scripted backend and the real loopback Google sign-in.
#include "sign_in_harness.h"

#include "components/main_button.h"
#include "components/text_button.h"
#include "screens/auth/google_button.h"
#include "screens/auth/google_mark.h"
#include "screens/auth/login_screen.h"
#include "screens/auth/register_screen.h"
#include "screens/auth/two_factor_screen.h"
#include "screens/placeholder_screen.h"
#include "screens/splash_screen.h"
#include "support/loopback_client.h"
#include "theme/app_theme.h"

#include <QApplication>

#include <algorithm>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// Wraps already-serialized JSON data in the success envelope the backend replies use; for example
// ok("{}") yields the envelope with data {}.
QByteArray ok(const QByteArray &data)
{
    return "{\"success\":true,\"data\":" + data + "}";
}

// Builds a failure envelope around message. The text is spliced in without escaping, so it must
// contain no quotes or backslashes.
QByteArray refused(const QByteArray &message)
{
    return "{\"success\":false,\"data\":{\"message\":\"" + message + "\"}}";
}

// A JSON reply the server holds back for ms milliseconds (400 by default). This keeps a request
// pending long enough to check busy states.
ScriptedReply slow(QByteArray body, int ms = 400)
{
    ScriptedReply reply = ScriptedReply::json(std::move(body));
    reply.delayMs = ms;
    return reply;
}

// Returns the named form field of a recorded request, or "<absent>" when it is missing. A missing
// field therefore never equals an expected empty string, such as the spaces-only email row.
QString field(const RecordedRequest &request, const QString &name)
{
    for (const auto &[key, value] : request.formFields()) {
        if (key == name)
            return value;
    }
    return QStringLiteral("<absent>");
}

// Returns the screen's errorText label text only when the label exists and is visible relative to
// the screen. A message left in a hidden label therefore reads as empty.
QString errorShown(QWidget *screen)
{
    auto *label = screen->findChild<QLabel *>(QStringLiteral("errorText"));
    return label && label->isVisibleTo(screen) ? label->text() : QString();
}

} // namespace

// Each slot gets a fresh ScriptedHttpServer and harness. Replies are queued on the server before
// the action that sends the request, and the recorded requests are then read back to check what
// was sent.
class TestSignInScreens : public QObject
{
    Q_OBJECT

private:
    // Scripted backend: answers requests with queued replies and records each request for
    // inspection.
    std::unique_ptr<ScriptedHttpServer> m_server;
    std::unique_ptr<SignInHarness> m_h;

    // The harness talks to the scripted server on the loopback address at whatever port it was
    // given.
    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server->port())); }

    // Pushes a new login screen and waits for the auth state to settle as unauthenticated before
    // any typing.
    void openLogin()
    {
        m_h->navigator->push(new LoginScreen);
        m_h->show();
        QTRY_COMPARE(m_h->auth().state().status, AuthStatus::unauthenticated);
    }

    // Queues a reply demanding two-factor with challenge ch-7, then signs in with Enter. It
    // returns once the code screen is on top; later code requests must carry that challenge.
    void signInToCodeStep()
    {
        m_server->enqueueJson(ok(R"({"require_2fa":true,"challenge":"ch-7"})"));
        m_h->type(QStringLiteral("emailField"), QStringLiteral("two@example.test"));
        m_h->type(QStringLiteral("passwordField"), QStringLiteral("demo1234"));
        m_h->enter(QStringLiteral("passwordField"));
        QTRY_COMPARE(m_h->topName(), QStringLiteral("twoFactorScreen"));
    }

private Q_SLOTS:
    void initTestCase() { AppTheme::darkTheme().applyTo(*qApp); }

    void init()
    {
        // The server is created first because the harness is built from its port.
        m_server = std::make_unique<ScriptedHttpServer>();
        m_h = std::make_unique<SignInHarness>(base());
    }

    void cleanup()
    {
        // The harness goes first so no screen keeps talking to the server while it is destroyed.
        m_h.reset();
        m_server.reset();
        // A short wait lets queued deletions and socket events run before the next test starts.
        QTest::qWait(10);
    }

    // Three cases for the stored token: a real one routes home, while a missing key or an empty
    // string both route to login.
    void splashRoutesOnTheFirstDecision_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QString>("screen");
        QTest::newRow("session") << std::optional<QString>(QStringLiteral("tok")) << QStringLiteral("homeScreen");
        QTest::newRow("none") << std::optional<QString>() << QStringLiteral("loginScreen");
        QTest::newRow("empty token") << std::optional<QString>(QString()) << QStringLiteral("loginScreen");
    }

    void splashRoutesOnTheFirstDecision()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QString, screen);
        // Only rows with a value write the key. "none" leaves the store without it, while "empty
        // token" stores an empty string.
        if (stored)
            m_h->credentials.setValue(QStringLiteral("auth_token"), *stored);
        m_h->navigator->push(new SplashScreen);
        m_h->show();
        QTRY_COMPARE(m_h->topName(), screen);
        // Depth 1 shows the splash was replaced by its target rather than left underneath it.
        QCOMPARE(m_h->navigator->depth(), 1);
        if (screen == QLatin1String("loginScreen"))
            QVERIFY(qobject_cast<LoginScreen *>(m_h->navigator->top()));
    }

    // The sign-in screen is replaced while its sign-in runs (a desktop
    // notification click, a sign-out elsewhere): the answer still settles the
    // session and touches no part of the screen that is gone.
    void signInScreenGoneWhileInFlight()
    {
        openLogin();
        // A QPointer turns null once the widget is deleted, which lets the test wait for the old
        // screen to be gone.
        QPointer<QWidget> screen = m_h->navigator->top();
        ScriptedReply held = ScriptedReply::json(ok(R"({"token":"t-gone","user":{"name":"Ann"}})"));
        // A held reply stays unanswered until releaseHeld, so the sign-in is still in flight when
        // the screen is replaced.
        held.held = true;
        m_server->enqueue(held);
        m_h->type(QStringLiteral("emailField"), QStringLiteral("ann@example.test"));
        m_h->type(QStringLiteral("passwordField"), QStringLiteral("demo1234"));
        m_h->enter(QStringLiteral("passwordField"));
        // Waits until the request has actually reached the server before swapping the screen out.
        QTRY_COMPARE(m_server->heldCount(), qsizetype(1));
        m_h->navigator->pushAndRemoveAll(new PlaceholderScreen(QStringLiteral("elsewhere"), QStringLiteral("elsewhere")));
        QTRY_VERIFY(!screen);
        // Releases the first held request, so the answer arrives after the login screen was
        // destroyed.
        m_server->releaseHeld(0);
        QTRY_COMPARE(m_h->auth().state().status, AuthStatus::authenticated);
        QCOMPARE(m_h->credentials.value(QStringLiteral("auth_token")), std::optional<QString>(QStringLiteral("t-gone")));
        // The late answer stores the session but navigates nowhere; the replacement screen stays
        // on top.
        QCOMPARE(m_h->topName(), QStringLiteral("elsewhere"));
    }

    // Each row gives the typed values and the inline error expected under each field, with an
    // empty string meaning no error.
    void loginValidatesBeforeSending_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("emailMessage");
        QTest::addColumn<QString>("passwordMessage");
        QTest::newRow("both empty") << QString() << QString() << QStringLiteral("Please enter your email")
                                    << QStringLiteral("Please enter your password");
        QTest::newRow("no password") << QStringLiteral("a@b.c") << QString() << QString()
                                     << QStringLiteral("Please enter your password");
        QTest::newRow("no email") << QString() << QStringLiteral("pw") << QStringLiteral("Please enter your email") << QString();
    }

    void loginValidatesBeforeSending()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, emailMessage);
        QFETCH(QString, passwordMessage);
        openLogin();
        m_h->type(QStringLiteral("emailField"), email);
        m_h->type(QStringLiteral("passwordField"), password);
        QTest::mouseClick(m_h->find<MainButton>(QStringLiteral("signInButton")), Qt::LeftButton);
        // The field errors are checked right after the click, without waiting, so validation runs
        // synchronously.
        QCOMPARE(m_h->field(QStringLiteral("emailField"))->errorText(), emailMessage);
        QCOMPARE(m_h->field(QStringLiteral("passwordField"))->errorText(), passwordMessage);
        // The 50 ms wait gives any request time to arrive before the count is checked against
        // zero.
        QTest::qWait(50);
        QCOMPARE(m_server->requestCount(), 0);
        QCOMPARE(m_h->auth().state().status, AuthStatus::unauthenticated);
        if (email.isEmpty() && password.isEmpty())
            m_h->screenshot(QStringLiteral("login_invalid"));
    }

    // The email is sent trimmed and the password exactly as typed. A spaces-only email passes the
    // form check and is sent empty. 10,000-character values go out unshortened.
    void loginSendsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("sentEmail");
        QTest::newRow("spaces only") << QStringLiteral("   ") << QStringLiteral("pw") << QString();
        QTest::newRow("surrounding spaces") << QStringLiteral("  me@example.test ") << QStringLiteral(" pass word ")
                                            << QStringLiteral("me@example.test");
        QTest::newRow("unicode") << QStringLiteral("zoë@例え.jp") << QStringLiteral("pässwörd🙂") << QStringLiteral("zoë@例え.jp");
        QTest::newRow("10,000 characters") << QString(10000, QLatin1Char('e')) << QString(10000, QLatin1Char('p'))
                                           << QString(10000, QLatin1Char('e'));
    }

    void loginSendsWhatWasTyped()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, sentEmail);
        openLogin();
        // The refusal is queued before submission so the request is answered, and the state
        // reaches error, for every row.
        m_server->enqueueJson(refused("Invalid email or password."));
        m_h->type(QStringLiteral("emailField"), email);
        m_h->type(QStringLiteral("passwordField"), password);
        m_h->enter(QStringLiteral("passwordField"));
        QTRY_COMPARE(m_h->auth().state().status, AuthStatus::error);
        QCOMPARE(m_server->requestCount(), 1);
        // The login request is identified by its action form field.
        QCOMPARE(field(m_server->lastRequest(), QStringLiteral("action")), QStringLiteral("quorvane_mobile_login"));
        QCOMPARE(field(m_server->lastRequest(), QStringLiteral("email")), sentEmail);
        QCOMPARE(field(m_server->lastRequest(), QStringLiteral("password")), password);
        QCOMPARE(errorShown(m_h->navigator->top()), QStringLiteral("Invalid email or password."));
        QCOMPARE(m_h->credentials.value(QStringLiteral("auth_token")), std::optional<QString>());
    }

    void loginErrorLooksAndBusyRules()
    {
        openLogin();
        m_h->screenshot(QStringLiteral("login"));
        m_server->enqueueJson(refused("Invalid email or password."));
        m_h->type(QStringLiteral("emailField"), QStringLiteral("me@example.test"));
        m_h->type(QStringLiteral("passwordField"), QStringLiteral("wrong"));
        m_h->enter(QStringLiteral("passwordField"));
        QTRY_COMPARE(errorShown(m_h->navigator->top()), QStringLiteral("Invalid email or password."));
        auto *error = m_h->find<QLabel>(QStringLiteral("errorText"));
        // The error's red text colour and horizontal centring are part of the checked look.
        QCOMPARE(error->palette().color(QPalette::WindowText), QColor(0xEF, 0x44, 0x44));
        QCOMPARE(error->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        m_h->screenshot(QStringLiteral("login_error"));

        // While the request runs: every button and link waits, the fields don't.
        m_server->enqueue(slow(ok(R"({"token":"t1"})")));
        auto *signIn = m_h->find<MainButton>(QStringLiteral("signInButton"));
        auto *google = m_h->find<GoogleButton>(QStringLiteral("googleButton"));
        QTest::mouseClick(signIn, Qt::LeftButton);
        // The state is loading straight after the click, before the event loop runs, so sign-in
        // starts inside the click handler.
        QCOMPARE(m_h->auth().state().status, AuthStatus::loading);
        QVERIFY(signIn->isBusy());
        QVERIFY(!signIn->isEnabled());
        QVERIFY(!google->isEnabled());
        // The Google button is disabled but shows no busy state; only the pressed sign-in button
        // does.
        QVERIFY(!google->isBusy());
        QVERIFY(!m_h->find<TextButton>(QStringLiteral("forgotPasswordLink"))->isEnabled());
        QVERIFY(!m_h->find<TextButton>(QStringLiteral("createAccountLink"))->isEnabled());
        QVERIFY(errorShown(m_h->navigator->top()).isEmpty());
        m_h->screenshot(QStringLiteral("login_busy"));
        // Neither a click on the disabled button nor Enter in the (editable)
        // password field starts a second sign-in.
        QTest::mouseClick(signIn, Qt::LeftButton);
        // The fields stay editable, so this Enter is delivered, yet it must not start another
        // sign-in.
        m_h->enter(QStringLiteral("passwordField"));
        QTRY_COMPARE(m_h->topName(), QStringLiteral("homeScreen"));
        QCOMPARE(m_h->navigator->depth(), 1);
        // Counts login requests over the whole test: the refused one plus the slow one make 2.
        // Requests from the home screen are excluded by the action filter.
        const auto logins = std::count_if(m_server->requests().cbegin(), m_server->requests().cend(),
                                          [](const RecordedRequest &request) {
                                              return field(request, QStringLiteral("action")) == u"quorvane_mobile_login";
                                          });
        QCOMPARE(logins, 2);
    }

    // Enter in the email field only moves focus to the password field and sends nothing.
    void enterInTheEmailFieldMovesOn()
    {
        openLogin();
        m_h->type(QStringLiteral("emailField"), QStringLiteral("a@b.c"));
        m_h->enter(QStringLiteral("emailField"));
        QVERIFY(m_h->field(QStringLiteral("passwordField"))->hasEditorFocus());
        QCOMPARE(m_server->requestCount(), 0);
    }

    void linksOpenTheirScreens()
    {
        openLogin();
        QTest::mouseClick(m_h->find<TextButton>(QStringLiteral("forgotPasswordLink")), Qt::LeftButton);
        QCOMPARE(m_h->topName(), QStringLiteral("forgotPasswordScreen"));
        // Escape on the navigator pops the forgot-password screen back to login.
        QTest::keyClick(m_h->navigator, Qt::Key_Escape);
        QCOMPARE(m_h->topName(), QStringLiteral("loginScreen"));
        QTest::mouseClick(m_h->find<TextButton>(QStringLiteral("createAccountLink")), Qt::LeftButton);
        QCOMPARE(m_h->topName(), QStringLiteral("registerScreen"));
        QTest::mouseClick(m_h->find<TextButton>(QStringLiteral("signInLink")), Qt::LeftButton);
        QCOMPARE(m_h->topName(), QStringLiteral("loginScreen"));
        // Depth 1 shows the register screen's sign-in link leaves a single login screen, not one
        // stacked on another.
        QCOMPARE(m_h->navigator->depth(), 1);
    }

    void twoFactorStepOpensOnceAndKeepsTheChallenge()
    {
        openLogin();
        signInToCodeStep();
        // The code screen is kept to show that the same widget stays on top after both refusals.
        QWidget *code = m_h->navigator->top();
        QCOMPARE(m_h->find<QLabel>(QStringLiteral("instruction"))->text(),
                 QStringLiteral("Enter the 6-digit code we sent to two@example.test"));
        // Polled, because focus reaches the code field only after the screen has shown.
        QTRY_VERIFY(m_h->field(QStringLiteral("codeField"))->hasEditorFocus());
        m_h->screenshot(QStringLiteral("two_factor"));

        m_server->enqueueJson(refused("Invalid verification code."));
        // Both refusals are queued up front and answered in order. Even the second message leaves
        // the code screen open.
        m_server->enqueueJson(refused("Too many wrong codes. Please sign in again."));
        m_h->type(QStringLiteral("codeField"), QStringLiteral("111111"));
        QTRY_COMPARE(errorShown(code), QStringLiteral("Invalid verification code."));
        m_h->field(QStringLiteral("codeField"))->setText(QString());
        m_h->type(QStringLiteral("codeField"), QStringLiteral("222222"));
        QTRY_COMPARE(errorShown(code), QStringLiteral("Too many wrong codes. Please sign in again."));
        m_h->screenshot(QStringLiteral("two_factor_error"));
        QCOMPARE(m_h->navigator->depth(), 2);
        QCOMPARE(m_h->navigator->top(), code);
        // The last code request still carries the challenge from the first sign-in step.
        QCOMPARE(field(m_server->lastRequest(), QStringLiteral("challenge")), QStringLiteral("ch-7"));
        // The login form below shows nothing of the code step's errors.
        QVERIFY(errorShown(m_h->navigator->screens().first()).isEmpty());

        // A token for the code replaces both the login and code screens with home, giving depth 1.
        m_server->enqueueJson(ok(R"({"token":"v1","user":{"name":"Two"}})"));
        m_h->field(QStringLiteral("codeField"))->setText(QString());
        m_h->type(QStringLiteral("codeField"), QStringLiteral("333333"));
        QTRY_COMPARE(m_h->topName(), QStringLiteral("homeScreen"));
        QCOMPARE(m_h->navigator->depth(), 1);
    }

    // Pasted text is cut down to ASCII digits, so letters, spaces and non-ASCII digits are
    // dropped, and kept to six. Only six kept digits lead to a request.
    void codeFieldTakesDigitsOnlyAndSubmitsTheSixth_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("sent");
        QTest::newRow("five digits") << QStringLiteral("12345") << QStringLiteral("12345") << false;
        QTest::newRow("letters pasted") << QStringLiteral("1a2b3c4d5e6f") << QStringLiteral("123456") << true;
        QTest::newRow("letters only") << QStringLiteral("abcdef") << QString() << false;
        QTest::newRow("too many") << QStringLiteral("12345678") << QStringLiteral("123456") << true;
        QTest::newRow("unicode digits and spaces") << QStringLiteral(" ١٢ 12 34 56") << QStringLiteral("123456") << true;
    }

    void codeFieldTakesDigitsOnlyAndSubmitsTheSixth()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(bool, sent);
        openLogin();
        signInToCodeStep();
        // Drops the login request recorded by signInToCodeStep so the counts below start at zero.
        m_server->clearRequests();
        m_server->enqueueJson(refused("Invalid verification code."));
        TextField *code = m_h->field(QStringLiteral("codeField"));
        code->lineEdit()->setFocus();
        // A single insert call stands for a paste, so the filter sees the whole text at once.
        code->lineEdit()->insert(typed); // pasted
        QCOMPARE(code->text(), kept);
        // Both Enter and the verify button are tried after the paste. For rows that aren't sent,
        // neither may submit fewer than six digits.
        m_h->enter(QStringLiteral("codeField"));
        QTest::mouseClick(m_h->find<MainButton>(QStringLiteral("verifyButton")), Qt::LeftButton);
        if (sent) {
            QTRY_COMPARE(m_server->requestCount(), 1);
            QCOMPARE(field(m_server->lastRequest(), QStringLiteral("code")), QStringLiteral("123456"));
        } else {
            QTest::qWait(100); // nothing may go out
            QCOMPARE(m_server->requestCount(), 0);
        }
    }

    // Enter pressed again and again while a sign-in or registration runs
    // sends one request, not one per key press.
    void enterWhileBusyIsIgnored_data()
    {
        QTest::addColumn<bool>("registration");
        QTest::newRow("sign-in") << false;
        QTest::newRow("registration") << true;
    }

    void enterWhileBusyIsIgnored()
    {
        QFETCH(bool, registration);
        openLogin();
        QString last = QStringLiteral("passwordField");
        if (registration) {
            m_h->navigator->push(new RegisterScreen);
            m_h->type(QStringLiteral("nameField"), QStringLiteral("Zoe"));
            m_h->type(QStringLiteral("usernameField"), QStringLiteral("zoe"));
            m_h->type(QStringLiteral("confirmField"), QStringLiteral("six6six6"));
            last = QStringLiteral("confirmField");
        }
        m_h->type(QStringLiteral("emailField"), QStringLiteral("zoe@example.test"));
        m_h->type(QStringLiteral("passwordField"), QStringLiteral("six6six6"));
        // A 600 ms reply keeps the first request pending while all five Enter presses land.
        m_server->enqueue(slow(refused("Try again later."), 600));
        for (int i = 0; i < 5; ++i)
            m_h->enter(last);
        // Loading straight after the presses shows the first press started the request
        // synchronously.
        QCOMPARE(m_h->auth().state().status, AuthStatus::loading);
        QTRY_COMPARE(errorShown(m_h->navigator->top()), QStringLiteral("Try again later."));
        QCOMPARE(m_server->requestCount(), 1);
    }

    void codeFieldIsNamedForScreenReaders()
    {
        openLogin();
        signInToCodeStep();
        // The accessible name is set on the editor itself, which is what screen readers query.
        QCOMPARE(m_h->field(QStringLiteral("codeField"))->editor()->accessibleName(), QStringLiteral("Two-factor code"));
    }

    // While a code is being checked, the field, the other-account link, the back arrow and the
    // verify button are all disabled. A refusal returns the state to requires2fa and re-enables
    // them.
    void codeScreenBusyRules()
    {
        openLogin();
        signInToCodeStep();
        m_server->enqueue(slow(refused("Invalid verification code.")));
        m_h->type(QStringLiteral("codeField"), QStringLiteral("123456"));
        QCOMPARE(m_h->auth().state().status, AuthStatus::loading);
        QVERIFY(!m_h->field(QStringLiteral("codeField"))->isEnabled());
        QVERIFY(!m_h->find<TextButton>(QStringLiteral("otherAccountLink"))->isEnabled());
        QVERIFY(!m_h->find<QWidget>(QStringLiteral("appBarBack"))->isEnabled());
        QVERIFY(!m_h->find<MainButton>(QStringLiteral("verifyButton"))->isEnabled());
        QTRY_COMPARE(m_h->auth().state().status, AuthStatus::requires2fa);
        QVERIFY(m_h->field(QStringLiteral("codeField"))->isEnabled());
        QVERIFY(m_h->find<TextButton>(QStringLiteral("otherAccountLink"))->isEnabled());
    }

    void leavingTheCodeScreen_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("link") << QStringLiteral("link");
        QTest::newRow("back arrow") << QStringLiteral("arrow");
        QTest::newRow("escape") << QStringLiteral("escape");
    }

    // The link, the back arrow and Escape must each pop back to login and fully reset the auth
    // state.
    void leavingTheCodeScreen()
    {
        QFETCH(QString, how);
        openLogin();
        signInToCodeStep();
        if (how == QLatin1String("link"))
            QTest::mouseClick(m_h->find<TextButton>(QStringLiteral("otherAccountLink")), Qt::LeftButton);
        else if (how == QLatin1String("arrow"))
            QTest::mouseClick(m_h->find<QWidget>(QStringLiteral("appBarBack")), Qt::LeftButton);
        else
            QTest::keyClick(m_h->navigator, Qt::Key_Escape);
        QCOMPARE(m_h->topName(), QStringLiteral("loginScreen"));
        // The whole AuthState is compared, so the challenge and error must be cleared as well as
        // the status.
        QCOMPARE(m_h->auth().state(), (AuthState{AuthStatus::unauthenticated, {}, {}, {}, {}}));
        QVERIFY(errorShown(m_h->navigator->top()).isEmpty());
    }

    void codeScreenWithoutEmail()
    {
        openLogin();
        m_server->enqueueJson(ok(R"({"require_2fa":true,"challenge":"gc"})"));
        // Calls googleLogin directly with an id token, skipping the button and browser. No email
        // is known when the challenge arrives.
        m_h->auth().googleLogin(QStringLiteral("some.id.token"));
        QTRY_COMPARE(m_h->topName(), QStringLiteral("twoFactorScreen"));
        QCOMPARE(m_h->find<QLabel>(QStringLiteral("instruction"))->text(),
                 QStringLiteral("Enter the 6-digit code we emailed you"));
    }

    void registerValidates_data()
    {
        // typed and messages are parallel five-element lists in field order; an empty message
        // means that field shows no error.
        QTest::addColumn<QStringList>("typed"); // name, email, username, password, confirmation
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("all empty") << QStringList{{}, {}, {}, {}, {}}
                                   << QStringList{QStringLiteral("Please enter your full name"),
                                                  QStringLiteral("Please enter your email"),
                                                  QStringLiteral("Please enter a username"),
                                                  QStringLiteral("Please enter a password"),
                                                  QStringLiteral("Please confirm your password")};
        // Five characters is too short, while the mismatch row shows six are accepted.
        QTest::newRow("five characters") << QStringList{QStringLiteral("A"), QStringLiteral("a@b.c"), QStringLiteral("a"),
                                                        QStringLiteral("12345"), QStringLiteral("12345")}
                                         << QStringList{{}, {}, {}, QStringLiteral("Password must be at least 6 characters"), {}};
        QTest::newRow("mismatch") << QStringList{QStringLiteral("A"), QStringLiteral("a@b.c"), QStringLiteral("a"),
                                                 QStringLiteral("123456"), QStringLiteral("1234567")}
                                  << QStringList{{}, {}, {}, {}, QStringLiteral("Passwords do not match")};
    }

    void registerValidates()
    {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, messages);
        openLogin();
        m_h->navigator->push(new RegisterScreen);
        const QStringList names{QStringLiteral("nameField"), QStringLiteral("emailField"), QStringLiteral("usernameField"),
                                QStringLiteral("passwordField"), QStringLiteral("confirmField")};
        for (qsizetype i = 0; i < names.size(); ++i)
            m_h->type(names.at(i), typed.at(i));
        QTest::mouseClick(m_h->find<MainButton>(QStringLiteral("createAccountButton")), Qt::LeftButton);
        for (qsizetype i = 0; i < names.size(); ++i)
            QCOMPARE(m_h->field(names.at(i))->errorText(), messages.at(i));
        QTest::qWait(50);
        QCOMPARE(m_server->requestCount(), 0);
        // currentDataTag limits the screenshot to the all-empty row.
        if (qstrcmp(QTest::currentDataTag(), "all empty") == 0)
            m_h->screenshot(QStringLiteral("register_error"));
    }

    void registerSendsTrimmedValuesAndCrossFadesHome()
    {
        openLogin();
        m_h->navigator->push(new RegisterScreen);
        m_h->screenshot(QStringLiteral("register"));
        m_h->type(QStringLiteral("nameField"), QStringLiteral("  Zoë Lee "));
        // Enter in each field moves focus to the next one; only Enter in the confirm field
        // submits.
        m_h->enter(QStringLiteral("nameField"));
        QVERIFY(m_h->field(QStringLiteral("emailField"))->hasEditorFocus());
        m_h->type(QStringLiteral("emailField"), QStringLiteral(" zoe@example.test "));
        m_h->enter(QStringLiteral("emailField"));
        m_h->type(QStringLiteral("usernameField"), QStringLiteral(" zoe "));
        m_h->enter(QStringLiteral("usernameField"));
        m_h->type(QStringLiteral("passwordField"), QStringLiteral(" six6 "));
        m_h->enter(QStringLiteral("passwordField"));
        QVERIFY(m_h->field(QStringLiteral("confirmField"))->hasEditorFocus());
        QCOMPARE(m_server->requestCount(), 0);
        m_server->enqueueJson(refused("That username is taken."));
        m_h->type(QStringLiteral("confirmField"), QStringLiteral(" six6 "));
        m_h->enter(QStringLiteral("confirmField"));
        QTRY_COMPARE(errorShown(m_h->navigator->top()), QStringLiteral("That username is taken."));
        m_h->screenshot(QStringLiteral("register_refused"));
        const RecordedRequest request = m_server->lastRequest();
        QCOMPARE(field(request, QStringLiteral("action")), QStringLiteral("quorvane_mobile_register"));
        // Name, email and username are sent trimmed, while the password keeps its spaces.
        QCOMPARE(field(request, QStringLiteral("name")), QStringLiteral("Zoë Lee"));
        QCOMPARE(field(request, QStringLiteral("email")), QStringLiteral("zoe@example.test"));
        QCOMPARE(field(request, QStringLiteral("username")), QStringLiteral("zoe"));
        QCOMPARE(field(request, QStringLiteral("password")), QStringLiteral(" six6 "));

        m_server->enqueueJson(ok(R"({"token":"r1","display_name":"Zoë Lee"})"));
        // The second attempt uses the button with the same field values, now answered with a
        // token.
        QTest::mouseClick(m_h->find<MainButton>(QStringLiteral("createAccountButton")), Qt::LeftButton);
        QTRY_COMPARE(m_h->topName(), QStringLiteral("homeScreen"));
        QCOMPARE(m_h->navigator->depth(), 1);
        // After registration, a crossFadeVeil label under the navigator marks the cross-fade to
        // home; a password sign-in leaves none.
        QVERIFY(m_h->navigator->findChild<QLabel *>(QStringLiteral("crossFadeVeil")));
    }

    void loginGoesHomeWithoutTransition()
    {
        openLogin();
        m_server->enqueueJson(ok(R"({"token":"t1"})"));
        m_h->type(QStringLiteral("emailField"), QStringLiteral("a@b.c"));
        m_h->type(QStringLiteral("passwordField"), QStringLiteral("pw"));
        m_h->enter(QStringLiteral("passwordField"));
        QTRY_COMPARE(m_h->topName(), QStringLiteral("homeScreen"));
        QVERIFY(!m_h->navigator->findChild<QLabel *>(QStringLiteral("crossFadeVeil")));
    }

    void googleButtonLooks()
    {
        GoogleButton button(QStringLiteral("Sign in with Google"));
        button.resize(300, 52);
        QImage image(button.size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        button.render(&image);
        // The button is drawn over black: the top row must carry the border colour and two rows
        // below it the face is white.
        QCOMPARE(image.pixelColor(150, 2), QColor(Qt::white));
        QCOMPARE(image.pixelColor(150, 0), GoogleButton::borderColor());
        QCOMPARE(GoogleButton::labelColor(), QColor(0x3C, 0x40, 0x43));
        QCOMPARE(button.font().family(), QStringLiteral("Roboto"));

        // The mark: four shapes in their colours on the 48-unit grid.
        QImage mark(48, 48, QImage::Format_ARGB32);
        // A transparent fill means any pixel the mark doesn't paint keeps alpha 0, which the
        // hollow check relies on.
        mark.fill(Qt::transparent);
        QPainter painter(&mark);
        GoogleMark::paint(painter, QRectF(0, 0, 48, 48));
        painter.end();
        QCOMPARE(mark.pixelColor(38, 24), QColor(0x42, 0x85, 0xF4)); // crossbar
        QCOMPARE(mark.pixelColor(24, 44), QColor(0x34, 0xA8, 0x53)); // lower arc
        QCOMPARE(mark.pixelColor(4, 24), QColor(0xFB, 0xBC, 0x05));  // left arc
        QCOMPARE(mark.pixelColor(24, 4), QColor(0xEA, 0x43, 0x35));  // upper arc
        QCOMPARE(mark.pixelColor(17, 24).alpha(), 0);                 // the hollow
    }

    void googleSignIn_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("welcome");
        // is_new_user is sent as the string "1" or "0", and only "1" leads to a welcome message.
        QTest::newRow("new account") << ok(R"({"token":"g1","user":{"name":"N","email":"n@x.test"},"is_new_user":"1"})") << true;
        QTest::newRow("existing account") << ok(R"({"token":"g2","user":{"name":"E","email":"e@x.test"},"is_new_user":"0"})") << false;
    }

    void googleSignIn()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, welcome);
        openLogin();
        auto *google = m_h->find<GoogleButton>(QStringLiteral("googleButton"));
        auto *signIn = m_h->find<MainButton>(QStringLiteral("signInButton"));
        QTest::mouseClick(google, Qt::LeftButton);
        // One click opens exactly one URL in the harness browser.
        QCOMPARE(m_h->browser.opened().size(), 1);
        QVERIFY(google->isBusy());
        QVERIFY(!signIn->isBusy()); // keeps its label
        QVERIFY(!signIn->isEnabled());
        QVERIFY(!m_h->find<TextButton>(QStringLiteral("createAccountLink"))->isEnabled());
        m_h->screenshot(QStringLiteral("login_google_busy"));

        m_server->enqueueJson(reply);
        // tokenFor yields the id token for an account, and delivering it to the loopback callback
        // completes the browser step.
        const QString token = m_h->browser.tokenFor(QStringLiteral("n@x.test"));
        QCOMPARE(LoopbackClient().get("/callback?id_token=" + QUrl::toPercentEncoding(token)).status, 200);
        QTRY_COMPARE(m_h->topName(), QStringLiteral("homeScreen"));
        // The home screen starts its own requests once it shows; find the sign-in among them.
        QString sentToken;
        // The last google_auth request among everything the server recorded supplies the id token
        // that was sent.
        for (const auto &request : m_server->requests()) {
            if (field(request, QStringLiteral("action")) == QLatin1String("quorvane_mobile_google_auth"))
                sentToken = field(request, QStringLiteral("id_token"));
        }
        QCOMPARE(sentToken, token);
        if (welcome) {
            QTRY_VERIFY(m_h->message());
            QCOMPARE(m_h->message()->text(), QStringLiteral("Welcome to Quorvane!"));
            QCOMPARE(m_h->message()->background(), QColor(0x22, 0xC5, 0x5E));
            QCOMPARE(m_h->message()->duration(), std::chrono::milliseconds(3000));
        } else {
            // The welcome would be posted by the time the home screen shows;
            // handing out what is posted is enough to see that none was.
            QCoreApplication::sendPostedEvents();
            // Handing out posted events and processing events once is enough for a pending welcome
            // to show before the absence check.
            QCoreApplication::processEvents();
            QVERIFY(!m_h->message());
        }
    }

    void googleSignInWithNothing()
    {
        openLogin();
        m_h->navigator->push(new RegisterScreen);
        auto *google = m_h->find<GoogleButton>(QStringLiteral("googleButton"));
        // On the register screen the same button reads as sign-up.
        QCOMPARE(google->text(), QStringLiteral("Sign up with Google"));
        QTest::mouseClick(google, Qt::LeftButton);
        QVERIFY(google->isBusy());
        QVERIFY(!m_h->find<MainButton>(QStringLiteral("createAccountButton"))->isEnabled());
        // A callback without an id token ends the attempt with an error message. The button is
        // re-enabled, no request goes out and the register screen stays.
        QCOMPARE(LoopbackClient().get("/callback").status, 200);
        QTRY_VERIFY(m_h->message());
        QCOMPARE(m_h->message()->text(), QStringLiteral("Could not get Google credentials. Please try again."));
        QCOMPARE(m_h->message()->background(), QColor(0xEF, 0x44, 0x44));
        QVERIFY(!google->isBusy());
        QVERIFY(google->isEnabled());
        QCOMPARE(m_server->requestCount(), 0);
        QCOMPARE(m_h->topName(), QStringLiteral("registerScreen"));
    }

    void googleSignInWhenTheBrowserFails()
    {
        openLogin();
        // Opening the browser is made to fail, which ends the attempt with the message below.
        m_h->browser.setFailWhileOpening(true);
        auto *google = m_h->find<GoogleButton>(QStringLiteral("googleButton"));
        QTest::mouseClick(google, Qt::LeftButton);
        QTRY_VERIFY(m_h->message());
        QCOMPARE(m_h->message()->text(), QStringLiteral("Google sign-in failed: no browser could be started"));
        QVERIFY(!google->isBusy());
    }

    void googleRefusalShowsInTheForm()
    {
        openLogin();
        // The click comes before the reply is queued; no request leaves until the callback
        // delivers a token.
        QTest::mouseClick(m_h->find<GoogleButton>(QStringLiteral("googleButton")), Qt::LeftButton);
        m_server->enqueueJson(refused("Invalid Google sign-in. Please try again."));
        LoopbackClient().get("/callback?id_token=" + QUrl::toPercentEncoding(m_h->browser.tokenFor(QStringLiteral("a@b.c"))));
        QTRY_COMPARE(errorShown(m_h->navigator->top()), QStringLiteral("Invalid Google sign-in. Please try again."));
        // Polled, because the button's busy state may clear after the error text appears.
        QTRY_VERIFY(!m_h->find<GoogleButton>(QStringLiteral("googleButton"))->isBusy());
    }

    void wideWindowNarrowsTheColumn()
    {
        // With an 800-pixel window the field width is capped at 400.
        m_h->window->setFixedSize(800, 820);
        openLogin();
        auto *email = m_h->field(QStringLiteral("emailField"));
        QTRY_COMPARE(email->width(), 400);
        m_h->window->setFixedSize(480, 820);
        // In a narrower window the column takes the width minus 32 pixels on each side: 480 - 64 =
        // 416.
        QTRY_COMPARE(email->width(), 480 - 2 * 32);
    }
};

QTEST_MAIN(TestSignInScreens)
#include "tst_sign_in_screens.moc"
