// The reset request and password change screens over a scripted backend.
#include "sign_in_harness.h"
#include "support/test_helpers.h"

#include "components/app_bar.h"
#include "components/main_button.h"
#include "components/notification_bell.h"
#include "screens/auth/change_password_screen.h"
#include "screens/auth/forgot_password_screen.h"
#include "screens/placeholder_screen.h"
#include "services/auth_service.h"
#include "services/backend_reachability.h"
#include "services/session_storage.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// Wraps a data payload in the backend's success envelope: ok(R"({})") gives
// {"success":true,"data":{}}.
QByteArray ok(const QByteArray &data)
{
    return "{\"success\":true,\"data\":" + data + "}";
}

// Returns the value of the first form field with that key; a missing field gives the text
// <absent>, so it never compares equal to an empty value the client did send.
QString field(const RecordedRequest &request, const QString &name)
{
    for (const auto &[key, value] : request.formFields()) {
        if (key == name)
            return value;
    }
    return QStringLiteral("<absent>");
}

// Only text the user can see counts: a label that exists but is hidden reads as no error.
QString errorShown(QWidget *screen)
{
    auto *label = screen->findChild<QLabel *>(QStringLiteral("errorText"));
    return label && label->isVisibleTo(screen) ? label->text() : QString();
}

// A JSON reply that the server holds back for ms milliseconds, 400 by default, long enough for a
// test to see the busy state before the answer lands.
ScriptedReply slow(QByteArray body, int ms = 400)
{
    ScriptedReply reply = ScriptedReply::json(std::move(body));
    reply.delayMs = ms;
    return reply;
}

} // namespace

// Each test gets a new server and harness from init, opens one of the two screens above a
// placeholder and talks to the backend only through replies it has queued.
class TestPasswordScreens : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ScriptedHttpServer> m_server;
    std::unique_ptr<SignInHarness> m_h;

    // The placeholder named below sits under the reset screen, so leaving by pop or the back arrow
    // has somewhere to land and topName can tell that it did.
    ForgotPasswordScreen *openForgot()
    {
        m_h->navigator->push(new PlaceholderScreen(QStringLiteral("below"), QStringLiteral("below")));
        auto *screen = new ForgotPasswordScreen;
        m_h->navigator->push(screen);
        m_h->show();
        return screen;
    }

    // Stores a token and an e-mail so the notifier finds a signed-in session, waits for that (up
    // to qWaitFor's default of five seconds, then aborts the run), and only then pushes homeScreen
    // and the change screen, so a successful change returns to homeScreen.
    ChangePasswordScreen *openChange()
    {
        m_h->credentials.setValue(QStringLiteral("auth_token"), QStringLiteral("old-token"));
        m_h->preferences.setValue(QStringLiteral("auth_email"), QStringLiteral("me@example.test"));
        if (!QTest::qWaitFor([this] { return m_h->auth().state().status == AuthStatus::authenticated; }))
            qFatal("the stored session was not found");
        m_h->navigator->push(new PlaceholderScreen(QStringLiteral("homeScreen"), QStringLiteral("home")));
        auto *screen = new ChangePasswordScreen;
        m_h->navigator->push(screen);
        m_h->show();
        return screen;
    }

private Q_SLOTS:
    void initTestCase() { AppTheme::darkTheme().applyTo(*qApp); }

    void init()
    {
        // A new server per test, on its own port, so no queued reply or recorded request carries
        // into the next test.
        m_server = std::make_unique<ScriptedHttpServer>();
        m_h = std::make_unique<SignInHarness>(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server->port())));
    }

    void cleanup()
    {
        // The harness, and with it the screens, goes before the server they send to.
        m_h.reset();
        m_server.reset();
        // A dropped connection leaves the backend out of reach, which holds the change button.
        BackendReachability::reset();
    }

    void resetValidatesAndSendsTheTrimmedAddress()
    {
        // The first click with an empty field must fail locally: the message shows and no request
        // reaches the server.
        ForgotPasswordScreen *screen = openForgot();
        m_h->screenshot(QStringLiteral("forgot_password"));
        QTest::mouseClick(m_h->find<MainButton>(QStringLiteral("sendButton")), Qt::LeftButton);
        QCOMPARE(m_h->field(QStringLiteral("emailField"))->errorText(), QStringLiteral("Please enter your email"));
        QCOMPARE(m_server->requestCount(), 0);
        m_h->screenshot(QStringLiteral("forgot_password_invalid"));

        m_server->enqueueJson(ok(R"({"message":"If an account exists for that email, we sent a reset link."})"));
        // Leading and trailing spaces are typed so the recorded request can show that the address
        // was trimmed before sending.
        m_h->type(QStringLiteral("emailField"), QStringLiteral("  me@example.test "));
        m_h->enter(QStringLiteral("emailField"));
        // The sending state starts with the Enter itself, before any answer, so the button is
        // already busy and disabled here.
        QVERIFY(screen->isSending());
        QVERIFY(!m_h->find<MainButton>(QStringLiteral("sendButton"))->isEnabled());
        QVERIFY(m_h->find<MainButton>(QStringLiteral("sendButton"))->isBusy());
        QTRY_VERIFY(screen->isSent());
        QCOMPARE(field(m_server->lastRequest(), QStringLiteral("action")), QStringLiteral("quorvane_mobile_forgot_password"));
        QCOMPARE(field(m_server->lastRequest(), QStringLiteral("email")), QStringLiteral("me@example.test"));
        auto *box = m_h->find<QWidget>(QStringLiteral("sentBox"));
        QVERIFY(box->isVisible());
        // The fixed text, never the backend's own message.
        QCOMPARE(m_h->find<QLabel>(QStringLiteral("sentText"))->text(), ForgotPasswordScreen::sentMessage());
        QCOMPARE(ForgotPasswordScreen::sentMessage(),
                 QStringLiteral("If an account exists with that email, a reset link has been sent. Check your inbox."));
        QCOMPARE(m_h->find<QLabel>(QStringLiteral("sentText"))->palette().color(QPalette::WindowText), QColor(0x22, 0xC5, 0x5E));
        QCOMPARE(m_h->topName(), QStringLiteral("forgotPasswordScreen"));
        m_h->screenshot(QStringLiteral("forgot_password_sent"));

        // Sending again hides the box while the request runs and shows it again after.
        m_server->enqueue(slow(ok(R"({})")));
        // This second send gets the 400 ms slow reply, which is what leaves time to see the box
        // hidden.
        QTest::mouseClick(m_h->find<MainButton>(QStringLiteral("sendButton")), Qt::LeftButton);
        QVERIFY(!box->isVisible());
        QTRY_VERIFY(box->isVisible());
        // Two requests in all: the first send and this one.
        QCOMPARE(m_server->requestCount(), 2);
    }

    // The user leaves while the request runs: the answer (success or refusal)
    // arrives to a screen that is gone and must touch nothing of it.
    void screenGoneWhileInFlight_data()
    {
        QTest::addColumn<bool>("change");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("reset, sent") << false << ok(R"({})");
        QTest::newRow("reset, refused") << false << QByteArray(R"({"success":false,"data":{"message":"No"}})");
        QTest::newRow("change, accepted") << true << ok(R"({"token":"new-token"})");
        QTest::newRow("change, refused") << true << QByteArray(R"({"success":false,"data":{"message":"Wrong password"}})");
    }

    void screenGoneWhileInFlight()
    {
        QFETCH(bool, change);
        QFETCH(QByteArray, answer);
        // A QPointer, so the test can see the screen become null once the navigator has destroyed
        // it.
        QPointer<QWidget> screen;
        // A held reply waits on the server until releaseHeld, so the request is certain to still
        // be open when the screen goes.
        ScriptedReply held = ScriptedReply::json(answer);
        held.held = true;
        m_server->enqueue(held);
        if (change) {
            screen = openChange();
            m_h->type(QStringLiteral("currentPasswordField"), QStringLiteral("old-pass"));
            m_h->type(QStringLiteral("newPasswordField"), QStringLiteral("brand-new-pass"));
            m_h->type(QStringLiteral("confirmPasswordField"), QStringLiteral("brand-new-pass"));
            m_h->enter(QStringLiteral("confirmPasswordField"));
        } else {
            screen = openForgot();
            m_h->type(QStringLiteral("emailField"), QStringLiteral("me@example.test"));
            m_h->enter(QStringLiteral("emailField"));
        }
        // Waits until the request has reached the server before leaving the screen.
        QTRY_COMPARE(m_server->heldCount(), qsizetype(1));
        const QString below = change ? QStringLiteral("homeScreen") : QStringLiteral("below");
        m_h->navigator->pop();
        QTRY_VERIFY(!screen);
        // Only now, with no screen left to receive it, does the answer go out.
        m_server->releaseHeld(0);
        // A second exchange over the same transport: by the time it is answered,
        // the held answer has reached the client and been handled.
        const AuthService barrier(SessionStorage(m_h->credentials, m_h->preferences));
        // Awaited to completion on the harness's own stores; what it returns does not matter, only
        // that it was answered.
        testing::await(barrier.forgotPassword(QStringLiteral("barrier@example.test")));
        // The held request plus the barrier: the held one was sent once.
        QCOMPARE(m_server->requestCount(), 2);
        // The screen below is still on top and no message bar appeared, so neither success nor
        // refusal acted on the screen that is gone.
        QCOMPARE(m_h->topName(), below);
        QVERIFY(!m_h->message());
    }

    void resetFailures_data()
    {
        // Three rows: a refusal with the backend's message, shown as sent, a refusal without one,
        // which falls back to a fixed text, and a dropped connection.
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << ScriptedReply::json(R"({"success":false,"data":{"message":"Please enter a valid email address."}})")
                                 << QStringLiteral("Please enter a valid email address.");
        QTest::newRow("refused without message") << ScriptedReply::json(R"({"success":false})") << QStringLiteral("Request failed");
        ScriptedReply dropped;
        dropped.dropConnection = true;
        QTest::newRow("no connection") << dropped << QStringLiteral("Connection error. Please try again.");
    }

    void resetFailures()
    {
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, message);
        ForgotPasswordScreen *screen = openForgot();
        m_server->enqueue(reply);
        if (reply.dropConnection)
            m_server->setDefaultReply(reply); // the network layer may try a dropped post once more
        // Ten thousand characters, far over the 200 that type sends as keys, so it goes in by
        // insert; the client lets it through, as every row's message comes from the reply.
        m_h->type(QStringLiteral("emailField"), QString(10000, QLatin1Char('x')));
        m_h->enter(QStringLiteral("emailField"));
        // Waits for the request to end, then the error shows, the screen is not in its sent state
        // and the button can be pressed again.
        QTRY_VERIFY(!screen->isSending());
        QCOMPARE(errorShown(screen), message);
        QVERIFY(!screen->isSent());
        QVERIFY(m_h->find<MainButton>(QStringLiteral("sendButton"))->isEnabled());
        if (QTest::currentDataTag() == QByteArray("refused"))
            m_h->screenshot(QStringLiteral("forgot_password_error"));
    }

    // Quick Enters while a request runs send nothing more: one reset e-mail,
    // one password change. The button shows the request meanwhile.
    void fiveQuickEntersSendOneRequest_data()
    {
        QTest::addColumn<bool>("change");
        QTest::newRow("reset link") << false;
        QTest::newRow("password change") << true;
    }

    void fiveQuickEntersSendOneRequest()
    {
        QFETCH(bool, change);
        // The change reply carries a token, since a change reply without one counts as a failure
        // (see changeFailures).
        ScriptedReply held = ScriptedReply::json(change ? ok(R"({"token":"new-token"})") : ok("{}"));
        held.held = true;
        m_server->enqueue(held);
        QString last;
        MainButton *button = nullptr;
        if (change) {
            openChange();
            m_h->type(QStringLiteral("currentPasswordField"), QStringLiteral("old pass"));
            m_h->type(QStringLiteral("newPasswordField"), QStringLiteral("new pass"));
            m_h->type(QStringLiteral("confirmPasswordField"), QStringLiteral("new pass"));
            last = QStringLiteral("confirmPasswordField");
            button = m_h->find<MainButton>(QStringLiteral("changePasswordButton"));
        } else {
            openForgot();
            m_h->type(QStringLiteral("emailField"), QStringLiteral("me@example.test"));
            last = QStringLiteral("emailField");
            button = m_h->find<MainButton>(QStringLiteral("sendButton"));
        }
        // Five Enters and then a click all come before the held reply is released, so any of them
        // could start a second request.
        for (int i = 0; i < 5; ++i)
            m_h->enter(last);
        QTest::mouseClick(button, Qt::LeftButton);
        // Exactly one request is held, and the button stays busy and disabled while it is.
        QTRY_COMPARE(m_server->heldCount(), qsizetype(1));
        QVERIFY(button->isBusy());
        QVERIFY(!button->isEnabled());
        m_server->releaseHeld(0);
        if (change)
            QTRY_COMPARE(m_h->topName(), QStringLiteral("homeScreen"));
        else
            QTRY_VERIFY(qobject_cast<ForgotPasswordScreen *>(m_h->navigator->top())->isSent());
        // After the answer, still one request in all.
        QCOMPARE(m_server->requestCount(), qsizetype(1));
    }

    void resetBackArrowLeaves()
    {
        openForgot();
        QTest::mouseClick(m_h->find<QWidget>(QStringLiteral("appBarBack")), Qt::LeftButton);
        QCOMPARE(m_h->topName(), QStringLiteral("below"));
    }

    void changeValidates_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("messages");
        // One list per row in field order: current, new, confirm; an empty string in messages
        // means that field shows no error.
        QTest::newRow("empty") << QStringList{{}, {}, {}}
                               << QStringList{QStringLiteral("Please enter your current password"),
                                              QStringLiteral("Please enter a new password"),
                                              QStringLiteral("Please confirm your new password")};
        // Five characters is one under the minimum of six, so only the new field complains; the
        // confirm field matches and stays quiet.
        QTest::newRow("five characters") << QStringList{QStringLiteral("old"), QStringLiteral("12345"), QStringLiteral("12345")}
                                         << QStringList{{}, QStringLiteral("Password must be at least 6 characters"), {}};
        QTest::newRow("mismatch") << QStringList{QStringLiteral("old"), QStringLiteral("123456"), QStringLiteral("123457")}
                                  << QStringList{{}, {}, QStringLiteral("Passwords do not match")};
    }

    void changeValidates()
    {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, messages);
        openChange();
        const QStringList names{QStringLiteral("currentPasswordField"), QStringLiteral("newPasswordField"),
                                QStringLiteral("confirmPasswordField")};
        for (qsizetype i = 0; i < names.size(); ++i)
            m_h->type(names.at(i), typed.at(i));
        m_h->enter(QStringLiteral("confirmPasswordField"));
        for (qsizetype i = 0; i < names.size(); ++i)
            QCOMPARE(m_h->field(names.at(i))->errorText(), messages.at(i));
        // A short wait gives any request that validation failed to stop time to reach the server
        // before counting.
        QTest::qWait(50);
        QCOMPARE(m_server->requestCount(), 0);
        if (QTest::currentDataTag() == QByteArray("empty"))
            m_h->screenshot(QStringLiteral("change_password_invalid"));
    }

    void changeScreenCarriesTheBell()
    {
        ChangePasswordScreen *screen = openChange();
        auto *bar = screen->findChild<AppBar *>();
        QVERIFY(bar);
        QVERIFY(bar->findChild<NotificationBell *>());
    }

    void changeSwitchesTheSessionToTheNewToken()
    {
        ChangePasswordScreen *screen = openChange();
        QCOMPARE(screen->appBar()->title(), QStringLiteral("Change Password"));
        m_h->screenshot(QStringLiteral("change_password"));
        // Spaces around each password are kept, unlike the trimmed e-mail on the reset screen, and
        // the request below must carry them unchanged.
        m_h->type(QStringLiteral("currentPasswordField"), QStringLiteral(" old pass "));
        m_h->enter(QStringLiteral("currentPasswordField"));
        // Enter in one field moves the keyboard to the next; only Enter in the confirm field
        // submits.
        QVERIFY(m_h->field(QStringLiteral("newPasswordField"))->hasEditorFocus());
        m_h->type(QStringLiteral("newPasswordField"), QStringLiteral(" new pass "));
        m_h->enter(QStringLiteral("newPasswordField"));
        QVERIFY(m_h->field(QStringLiteral("confirmPasswordField"))->hasEditorFocus());
        m_h->type(QStringLiteral("confirmPasswordField"), QStringLiteral(" new pass "));
        m_server->enqueue(slow(ok(R"({"token":"new-token","message":"Password changed."})")));
        m_h->enter(QStringLiteral("confirmPasswordField"));
        QVERIFY(screen->isSaving());
        QVERIFY(m_h->find<MainButton>(QStringLiteral("changePasswordButton"))->isBusy());
        QVERIFY(!m_h->find<MainButton>(QStringLiteral("changePasswordButton"))->isEnabled());
        QTRY_COMPARE(m_h->topName(), QStringLiteral("homeScreen"));

        const RecordedRequest request = m_server->lastRequest();
        // The change is authorised with the token stored before it, not the new one.
        QCOMPARE(request.header("X-QV-TOKEN"), QByteArray("old-token"));
        QCOMPARE(field(request, QStringLiteral("current_password")), QStringLiteral(" old pass "));
        QCOMPARE(field(request, QStringLiteral("new_password")), QStringLiteral(" new pass "));
        // The session now holds the new token, both in the notifier and in the credential fake,
        // and the stored e-mail is left as it was.
        QCOMPARE(m_h->auth().state(), (AuthState{AuthStatus::authenticated, QStringLiteral("new-token"), {}, {}, {}}));
        QCOMPARE(m_h->credentials.value(QStringLiteral("auth_token")), std::optional<QString>(QStringLiteral("new-token")));
        QCOMPARE(m_h->preferences.entries().value(QStringLiteral("auth_email")), QStringLiteral("me@example.test"));
        QVERIFY(m_h->message());
        QCOMPARE(m_h->message()->text(), QStringLiteral("Password changed successfully"));
        // The same colour as the reset screen's sent text; the bar stays for four seconds.
        QCOMPARE(m_h->message()->background(), QColor(0x22, 0xC5, 0x5E));
        QCOMPARE(m_h->message()->duration(), std::chrono::milliseconds(4000));
    }

    // The backend has moved the session by the time it answers: leaving the page
    // during the request must not leave the app holding the old token.
    void changeLeftDuringTheRequestStillTakesTheNewToken()
    {
        openChange();
        m_h->type(QStringLiteral("currentPasswordField"), QStringLiteral("old pass"));
        m_h->type(QStringLiteral("newPasswordField"), QStringLiteral("new pass"));
        m_h->type(QStringLiteral("confirmPasswordField"), QStringLiteral("new pass"));
        m_server->enqueue(slow(ok(R"({"token":"new-token"})")));
        m_h->enter(QStringLiteral("confirmPasswordField"));
        // Waits until the request has been sent, then leaves before the 400 ms reply arrives.
        QTRY_COMPARE(m_server->requestCount(), 1);
        m_h->navigator->pop();
        QCOMPARE(m_h->topName(), QStringLiteral("homeScreen"));
        // The token still switches although the screen that asked for it is gone.
        QTRY_COMPARE(m_h->auth().state().token, std::optional<QString>(QStringLiteral("new-token")));
        QCOMPARE(m_h->auth().state().status, AuthStatus::authenticated);
        QCOMPARE(m_h->credentials.value(QStringLiteral("auth_token")), std::optional<QString>(QStringLiteral("new-token")));
    }

    void changeFailures_data()
    {
        // Five rows; with signedIn false the stored token is emptied after sign-in, so the screen
        // stops before any request with Not authenticated.
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong current password")
            << ScriptedReply::json(R"({"success":false,"data":{"message":"Current password is incorrect."}})") << true
            << QStringLiteral("Current password is incorrect.");
        QTest::newRow("refused without message") << ScriptedReply::json(R"({"success":false})") << true
                                                 << QStringLiteral("Password change failed");
        QTest::newRow("reply without token") << ScriptedReply::json(ok(R"({"message":"ok"})")) << true
                                             << QStringLiteral("Connection error. Please try again.");
        ScriptedReply dropped;
        dropped.dropConnection = true;
        QTest::newRow("no connection") << dropped << true << QStringLiteral("Connection error. Please try again.");
        QTest::newRow("no stored token") << ScriptedReply::json(ok(R"({"token":"x"})")) << false
                                         << QStringLiteral("Not authenticated");
    }

    void changeFailures()
    {
        QFETCH(ScriptedReply, reply);
        QFETCH(bool, signedIn);
        QFETCH(QString, message);
        ChangePasswordScreen *screen = openChange();
        // Only the store is emptied: the notifier already holds old-token, which the checks below
        // expect to survive.
        if (!signedIn)
            m_h->credentials.setValue(QStringLiteral("auth_token"), QString());
        m_server->enqueue(reply);
        if (reply.dropConnection)
            m_server->setDefaultReply(reply); // the network layer may try a dropped post once more
        m_h->type(QStringLiteral("currentPasswordField"), QStringLiteral("wrong-one"));
        // The non-ASCII password goes in by insert rather than key clicks, as type decides.
        m_h->type(QStringLiteral("newPasswordField"), QStringLiteral("pässwörd-🙂"));
        m_h->type(QStringLiteral("confirmPasswordField"), QStringLiteral("pässwörd-🙂"));
        QTest::mouseClick(m_h->find<MainButton>(QStringLiteral("changePasswordButton")), Qt::LeftButton);
        // The keyboard stays in the form while the button waits, not on the back arrow.
        if (signedIn)
            QVERIFY(m_h->field(QStringLiteral("confirmPasswordField"))->hasEditorFocus());
        QTRY_VERIFY(!screen->isSaving());
        QCOMPARE(errorShown(screen), message);
        QCOMPARE(m_h->topName(), QStringLiteral("changePasswordScreen"));
        QCOMPARE(m_h->field(QStringLiteral("currentPasswordField"))->text(), QStringLiteral("wrong-one"));
        // A request reaches the server in every signed-in row and not when the stored token is
        // empty.
        QCOMPARE(m_server->requestCount() > 0, signedIn);
        // No failure touches the session: the notifier keeps old-token in every row, and so does
        // the store wherever it was not emptied on purpose.
        QCOMPARE(m_h->auth().state().token, std::optional<QString>(QStringLiteral("old-token")));
        if (signedIn)
            QCOMPARE(m_h->credentials.value(QStringLiteral("auth_token")), std::optional<QString>(QStringLiteral("old-token")));
        if (QTest::currentDataTag() == QByteArray("wrong current password"))
            m_h->screenshot(QStringLiteral("change_password_error"));
    }
};

QTEST_MAIN(TestPasswordScreens)
#include "tst_password_screens.moc"
