/*
 * Qt Test suite that drives AuthService's sign-in family (login, registration, Google sign-in,
 * two-factor check, forgotten and changed password) against a scripted backend held by
 * BackendHarness. Each test builds a fresh harness, queues or sets a reply on its server, awaits
 * one service call, then checks the returned AuthResult, the recorded request, the credentials and
 * preferences stores and any lines sent to the log sink. init installs the sink before every test
 * and cleanup removes it, so m_log only ever holds lines from the running test. Data-driven tests
 * pick the call through an integer operation code and a switch, and the same code can name a
 * different call in different tests.
 */
#include "support/test_helpers.h"

#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// Splices the raw text in as the "data" member of a success reply, with no checking, so rows can
// also wrap a list or a non-object. For example, envelope("{}") gives {"success":true,"data":{}}.
QByteArray envelope(const QByteArray &data)
{
    return "{\"success\":true,\"data\":" + data + "}";
}

// Builds the form-encoded value the service is expected to send. The space is excluded from
// percent-encoding and then turned into '+', so "p&ss word" becomes "p%26ss+word". The device
// label is run through this because its value depends on the machine.
QByteArray encoded(const QString &text)
{
    return text.toUtf8().toPercentEncoding(" ").replace(' ', '+');
}

} // namespace

class TestAuthService : public QObject
{
    Q_OBJECT

private:
    // Lines passed to AuthService's static log sink during the current test.
    QStringList m_log;

private Q_SLOTS:
    void init()
    {
        m_log.clear();
        // The lambda captures this, so cleanup has to clear the sink before the test object goes
        // away.
        AuthService::setLogSink([this](const QString &line) { m_log << line; });
    }

    void cleanup() { AuthService::setLogSink(nullptr); }

    // The harness is signed in first, so the missing X-QV-TOKEN header shows that login leaves out
    // a stored token rather than simply having none to send.
    void loginSendsTheFormWithoutAToken()
    {
        BackendHarness h;
        h.signIn(QStringLiteral("old-token"));
        h.server.enqueueJson(envelope(R"({"token":"t1","user":{"name":"Ann"}})"));
        const AuthResult result = await(h.auth().login(QStringLiteral("ann@example.com"), QStringLiteral("p&ss word")));
        QVERIFY(result.success);
        const RecordedRequest request = h.server.lastRequest();
        // Shows the field order action, email, password, device, with '@' sent as %40 and '&' as
        // %26.
        QCOMPARE(request.body, "action=quorvane_mobile_login&email=ann%40example.com&password=p%26ss+word&device="
                                   + encoded(AuthService::deviceLabel()));
        QVERIFY(!request.hasHeader("X-QV-TOKEN"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    }

    void signInFamilySendsItsFields_data()
    {
        // Operation codes: 0 register, 1 googleAuth, 2 verifyTwoFactor, 3 forgotPassword, matching
        // the switch in the test below.
        QTest::addColumn<int>("operation");
        QTest::addColumn<QByteArray>("body");
        const QByteArray device = encoded(AuthService::deviceLabel());
        // Registration and forgotPassword bodies carry no device field, while googleAuth and
        // verifyTwoFactor end with it.
        QTest::newRow("register") << 0 << QByteArray("action=quorvane_mobile_register&name=Ann+Lee&email=a%40b.c&username=ann&password=pw");
        // The dot, hyphen and underscore in the id token stay unescaped.
        QTest::newRow("googleAuth") << 1 << "action=quorvane_mobile_google_auth&id_token=eyJ.x-y_z&device=" + device;
        QTest::newRow("verifyTwoFactor") << 2 << "action=quorvane_mobile_2fa_verify&challenge=ch1&code=123456&device=" + device;
        QTest::newRow("forgotPassword") << 3 << QByteArray("action=quorvane_mobile_forgot_password&email=a%40b.c");
    }

    void signInFamilySendsItsFields()
    {
        QFETCH(int, operation);
        QFETCH(QByteArray, body);
        BackendHarness h;
        // A stored token exists, so the header check below shows that none of these calls attach
        // it.
        h.signIn(QStringLiteral("old-token"));
        const AuthService auth = h.auth();
        switch (operation) {
        case 0: await(auth.registerAccount(QStringLiteral("Ann Lee"), QStringLiteral("a@b.c"), QStringLiteral("ann"), QStringLiteral("pw"))); break;
        case 1: await(auth.googleAuth(QStringLiteral("eyJ.x-y_z"))); break;
        case 2: await(auth.verifyTwoFactor(QStringLiteral("ch1"), QStringLiteral("123456"))); break;
        // Code 3 falls to this default branch.
        default: await(auth.forgotPassword(QStringLiteral("a@b.c"))); break;
        }
        QCOMPARE(h.server.lastRequest().body, body);
        QVERIFY(!h.server.lastRequest().hasHeader("X-QV-TOKEN"));
    }

    void loginStoresTheSession_data()
    {
        QTest::addColumn<QByteArray>("data");
        // "name" is what AuthResult.name holds, and "storedName" is the preference value after the
        // call. An empty QString here means the result carries an empty string, not nullopt.
        QTest::addColumn<QString>("name");        // returned
        QTest::addColumn<QString>("storedName");  // after the call
        // user.name wins over the top-level name. The top-level name is used only when user is
        // absent or null.
        QTest::newRow("user name") << QByteArray(R"({"token":"t1","user":{"name":"Ann"},"name":"Top"})") << QStringLiteral("Ann") << QStringLiteral("Ann");
        QTest::newRow("no user, top-level name") << QByteArray(R"({"token":"t1","name":"Top"})") << QStringLiteral("Top") << QStringLiteral("Top");
        QTest::newRow("user null") << QByteArray(R"({"token":"t1","user":null,"name":"Top"})") << QStringLiteral("Top") << QStringLiteral("Top");
        // When the reply has no name, or an empty one, the earlier stored name is left as it was.
        QTest::newRow("no name keeps the earlier one") << QByteArray(R"({"token":"t1"})") << QString() << QStringLiteral("Earlier");
        QTest::newRow("empty name keeps the earlier one") << QByteArray(R"({"token":"t1","user":{"name":""}})") << QString() << QStringLiteral("Earlier");
    }

    void loginStoresTheSession()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, name);
        QFETCH(QString, storedName);
        BackendHarness h;
        // Seeds a name so the rows can show whether login overwrites it.
        h.preferences.setValue(SessionStorage::nameKey(), QStringLiteral("Earlier"));
        h.server.enqueueJson(envelope(data));
        const AuthResult result = await(h.auth().login(QStringLiteral("ann@example.com"), QStringLiteral("pw")));
        QCOMPARE(result.success, true);
        QCOMPARE(result.token, std::optional(QStringLiteral("t1")));
        QCOMPARE(result.name, std::optional(name));
        QCOMPARE(result.require2fa, false);
        QCOMPARE(result.error, std::nullopt);
        // The token goes to the credentials store, while email and name go to preferences.
        QCOMPARE(h.credentials.value(SessionStorage::tokenKey()), std::optional(QStringLiteral("t1")));
        QCOMPARE(h.preferences.entries().value(SessionStorage::emailKey()), QStringLiteral("ann@example.com"));
        QCOMPARE(h.preferences.entries().value(SessionStorage::nameKey()), storedName);
        // A successful login writes no log line.
        QVERIFY(m_log.isEmpty());
    }

    void loginWithASecondFactorStoresNothing()
    {
        BackendHarness h;
        // Even though the reply carries a token, a second-factor reply must not store it.
        h.server.enqueueJson(envelope(R"({"require_2fa":true,"challenge":"ch-9","token":"ignored"})"));
        const AuthResult result = await(h.auth().login(QStringLiteral("ann@example.com"), QStringLiteral("pw")));
        QVERIFY(result.success);
        QVERIFY(result.require2fa);
        QCOMPARE(result.challenge, std::optional(QStringLiteral("ch-9")));
        // The typed email is handed back so the later verifyTwoFactor call can use it.
        QCOMPARE(result.email, std::optional(QStringLiteral("ann@example.com")));
        QCOMPARE(result.token, std::nullopt);
        QCOMPARE(h.credentials.value(SessionStorage::tokenKey()), std::nullopt);
        // Neither the email nor the name is written to preferences while the second factor is
        // pending.
        QVERIFY(h.preferences.entries().isEmpty());
    }

    void refusalsCarryTheBackendTextOrTheFallback_data()
    {
        // Operation codes here: 0 login, 1 register, 2 googleAuth, 3 verifyTwoFactor, 4
        // forgotPassword, 5 changePassword.
        QTest::addColumn<int>("operation");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("login text") << 0 << QByteArray(R"({"success":false,"data":{"message":"Wrong password"}})") << QStringLiteral("Wrong password");
        QTest::newRow("login fallback") << 0 << QByteArray(R"({"success":false})") << QStringLiteral("Login failed");
        // Only the JSON literal true counts as success. Both 1 and the string "true" (row "forgot
        // fallback") are treated as refusals and get the fallback text.
        QTest::newRow("login success 1") << 0 << QByteArray(R"({"success":1,"data":{"token":"t"}})") << QStringLiteral("Login failed");
        QTest::newRow("register fallback") << 1 << QByteArray(R"({"success":false,"data":{}})") << QStringLiteral("Registration failed");
        QTest::newRow("google fallback") << 2 << QByteArray(R"({"success":false})") << QStringLiteral("Google authentication failed");
        QTest::newRow("verify fallback") << 3 << QByteArray(R"({"success":false})") << QStringLiteral("Verification failed");
        QTest::newRow("verify text") << 3 << QByteArray(R"({"success":false,"data":{"message":"Code expired"}})") << QStringLiteral("Code expired");
        QTest::newRow("forgot fallback") << 4 << QByteArray(R"({"success":"true"})") << QStringLiteral("Request failed");
        QTest::newRow("change fallback") << 5 << QByteArray(R"({"success":false})") << QStringLiteral("Password change failed");
        // A "Session expired" message on changePassword is passed back as plain error text and
        // does not fire the expiry hook.
        QTest::newRow("change expired is only a message") << 5 << QByteArray(R"({"success":false,"data":{"message":"Session expired"}})") << QStringLiteral("Session expired");
    }

    void refusalsCarryTheBackendTextOrTheFallback()
    {
        QFETCH(int, operation);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        BackendHarness h;
        // A stored token and name let the test show that a refusal leaves both untouched.
        h.signIn(QStringLiteral("kept"));
        h.preferences.setValue(SessionStorage::nameKey(), QStringLiteral("Ann"));
        int expiredCalls = 0;
        // Counts any call of the global expiry hook during the request.
        ApiService::setOnSessionExpired([&expiredCalls] { ++expiredCalls; });
        h.server.enqueueJson(body);
        const AuthService auth = h.auth();
        AuthResult result;
        switch (operation) {
        case 0: result = await(auth.login(QStringLiteral("a@b.c"), QStringLiteral("pw"))); break;
        case 1: result = await(auth.registerAccount(QStringLiteral("A"), QStringLiteral("a@b.c"), QStringLiteral("a"), QStringLiteral("pw"))); break;
        case 2: result = await(auth.googleAuth(QStringLiteral("id"))); break;
        case 3: result = await(auth.verifyTwoFactor(QStringLiteral("c"), QStringLiteral("1"))); break;
        case 4: result = await(auth.forgotPassword(QStringLiteral("a@b.c"))); break;
        default: result = await(auth.changePassword(QStringLiteral("old"), QStringLiteral("new"))); break;
        }
        // Hooks are reset before any QCOMPARE. A failed compare returns early, and that would
        // leave the hook holding a reference to the local counter after it is gone.
        ApiService::resetHooks();
        // The whole result is compared, so a refusal sets nothing beyond what failure(error) sets.
        QCOMPARE(result, AuthResult::failure(error));
        // A failure never changes the stored session, and the sign-in family has no expiry handling.
        QCOMPARE(h.credentials.value(SessionStorage::tokenKey()), std::optional(QStringLiteral("kept")));
        QCOMPARE(h.preferences.entries().value(SessionStorage::nameKey()), QStringLiteral("Ann"));
        QCOMPARE(expiredCalls, 0);
        QVERIFY(m_log.isEmpty());
    }

    void failuresOnTheWayGiveTheConnectionMessage_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("mode"); // 0 scripted body, 1 dropped, 2 too slow, 3 storage failure
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("logPrefix"); // empty when no line is printed
        // Only login and googleAuth print a line. Rows with an empty prefix expect silence.
        const QString login = QStringLiteral("[Auth] login failed: ");
        const QString google = QStringLiteral("[Auth] googleAuth failed: ");
        // Malformed or mistyped replies fail the same way as network trouble: the result is the
        // connection message, not a backend refusal.
        QTest::newRow("login not JSON") << 0 << 0 << QByteArray("<html>") << login;
        QTest::newRow("login list") << 0 << 0 << QByteArray("[]") << login;
        QTest::newRow("login no token") << 0 << 0 << envelope(R"({"user":{"name":"A"}})") << login;
        QTest::newRow("login token number") << 0 << 0 << envelope(R"({"token":5})") << login;
        QTest::newRow("login user not an object") << 0 << 0 << envelope(R"({"token":"t","user":"A"})") << login;
        QTest::newRow("login name number") << 0 << 0 << envelope(R"({"token":"t","user":{"name":1}})") << login;
        // A second-factor reply without a challenge is rejected as malformed.
        QTest::newRow("login challenge missing") << 0 << 0 << envelope(R"({"require_2fa":true})") << login;
        QTest::newRow("login data not an object") << 0 << 0 << QByteArray(R"({"success":true,"data":"t"})") << login;
        QTest::newRow("login data missing") << 0 << 0 << QByteArray(R"({"success":true})") << login;
        // Bodies are empty for dropped and slow rows because the reply content is never used.
        QTest::newRow("login dropped") << 0 << 1 << QByteArray() << login;
        QTest::newRow("login too slow") << 0 << 2 << QByteArray() << login;
        // The reply is valid here, but the preferences store fails to write, and that is reported
        // as the connection error as well.
        QTest::newRow("login storage failure") << 0 << 3 << envelope(R"({"token":"t"})") << login;
        QTest::newRow("google no token") << 1 << 0 << envelope(R"({"name":"A"})") << google;
        QTest::newRow("google email number") << 1 << 0 << envelope(R"({"token":"t","user":{"email":3}})") << google;
        QTest::newRow("google truncated") << 1 << 0 << QByteArray(R"({"success":tr)") << google;
        // Registration requires a token in its reply, like login.
        QTest::newRow("register no token") << 2 << 0 << envelope("{}") << QString();
        QTest::newRow("register name number") << 2 << 0 << envelope(R"({"token":"t","display_name":2})") << QString();
        QTest::newRow("verify user list") << 3 << 0 << envelope(R"({"token":"t","user":[]})") << QString();
        QTest::newRow("forgot message number") << 4 << 0 << envelope(R"({"message":1})") << QString();
        QTest::newRow("forgot too slow") << 4 << 2 << QByteArray() << QString();
        // changePassword also requires a fresh token in its reply.
        QTest::newRow("change no token in reply") << 5 << 0 << envelope(R"({"message":"changed"})") << QString();
        QTest::newRow("change dropped") << 5 << 1 << QByteArray() << QString();
    }

    void failuresOnTheWayGiveTheConnectionMessage()
    {
        QFETCH(int, operation);
        QFETCH(int, mode);
        QFETCH(QByteArray, body);
        QFETCH(QString, logPrefix);
        BackendHarness h;
        // This token must never appear in a log line.
        h.signIn(QStringLiteral("secret-old-token"));
        BackendConfig config = h.config();
        // The 400 ms delay set in mode 2 exceeds this 150 ms limit, so the "too slow" rows for
        // both login and forgotPassword time out.
        config.signInTimeout = std::chrono::milliseconds(150);
        ScriptedReply reply = ScriptedReply::json(body);
        if (mode == 1)
            reply.dropConnection = true;
        if (mode == 2)
            reply.delayMs = 400;
        if (mode == 3)
            h.preferences.setFailing(true);
        // A default reply, not a queued one, so any request the call makes gets the same scripted
        // answer.
        h.server.setDefaultReply(reply);
        const AuthService auth = h.auth(config);
        const QString password = QStringLiteral("hunter2-password");
        AuthResult result;
        switch (operation) {
        case 0: result = await(auth.login(QStringLiteral("a@b.c"), password)); break;
        case 1: result = await(auth.googleAuth(QStringLiteral("google-id-token"))); break;
        case 2: result = await(auth.registerAccount(QStringLiteral("A"), QStringLiteral("a@b.c"), QStringLiteral("a"), password)); break;
        case 3: result = await(auth.verifyTwoFactor(QStringLiteral("c"), QStringLiteral("1"))); break;
        case 4: result = await(auth.forgotPassword(QStringLiteral("a@b.c"))); break;
        default: result = await(auth.changePassword(password, QStringLiteral("new-password"))); break;
        }
        QCOMPARE(result, AuthResult::failure(AuthService::connectionError()));
        // The token check is skipped for the storage-failure row, so the test makes no claim about
        // the credentials store in that case.
        if (mode != 3)
            QCOMPARE(h.credentials.value(SessionStorage::tokenKey()), std::optional(QStringLiteral("secret-old-token")));
        if (logPrefix.isEmpty()) {
            QVERIFY(m_log.isEmpty());
        } else {
            // Exactly one line is expected. It must start with the prefix, span more than one
            // line, and not contain the password, the old token or the Google id token.
            QCOMPARE(m_log.size(), 1);
            QVERIFY2(m_log.first().startsWith(logPrefix), qPrintable(m_log.first()));
            QVERIFY(m_log.first().contains(QLatin1Char('\n')));
            for (const QString &secret : {password, QStringLiteral("secret-old-token"), QStringLiteral("google-id-token")})
                QVERIFY2(!m_log.first().contains(secret), qPrintable(m_log.first()));
        }
    }

    void registrationStoresTheTypedDetails_data()
    {
        QTest::addColumn<QByteArray>("data");
        // Rows show name precedence for registration: display_name from the reply is returned and
        // stored. An empty reply name returns empty but stores the typed name. A null name falls
        // through to user_name. With no name anywhere, the earlier value is kept.
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<QString>("typedEmail");
        QTest::addColumn<QString>("returnedName");
        QTest::addColumn<QString>("storedName");
        QTest::newRow("reply name") << QByteArray(R"({"token":"t","display_name":"Reply"})") << QStringLiteral("Typed") << QStringLiteral("a@b.c") << QStringLiteral("Reply") << QStringLiteral("Reply");
        QTest::newRow("typed name stored, empty returned") << QByteArray(R"({"token":"t","name":""})") << QStringLiteral("Typed") << QStringLiteral("a@b.c") << QString() << QStringLiteral("Typed");
        QTest::newRow("user_name") << QByteArray(R"({"token":"t","name":null,"user_name":"U"})") << QString() << QStringLiteral("a@b.c") << QStringLiteral("U") << QStringLiteral("U");
        // The typed email is empty in this row, so the stored email is overwritten with an empty
        // string.
        QTest::newRow("no name at all keeps earlier") << QByteArray(R"({"token":"t"})") << QString() << QString() << QString() << QStringLiteral("Earlier");
    }

    void registrationStoresTheTypedDetails()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, typedName);
        QFETCH(QString, typedEmail);
        QFETCH(QString, returnedName);
        QFETCH(QString, storedName);
        BackendHarness h;
        // Seeds both values so each row can show which ones registration replaces.
        h.preferences.setValue(SessionStorage::nameKey(), QStringLiteral("Earlier"));
        h.preferences.setValue(SessionStorage::emailKey(), QStringLiteral("earlier@x.y"));
        h.server.enqueueJson(envelope(data));
        const AuthResult result = await(h.auth().registerAccount(typedName, typedEmail, QStringLiteral("user"), QStringLiteral("pw")));
        QVERIFY(result.success);
        QCOMPARE(result.name, std::optional(returnedName));
        QCOMPARE(result.token, std::optional(QStringLiteral("t")));
        QCOMPARE(h.credentials.value(SessionStorage::tokenKey()), std::optional(QStringLiteral("t")));
        // The typed address is stored even when empty.
        QCOMPARE(h.preferences.entries().value(SessionStorage::emailKey()), typedEmail);
        // value() returns an empty string for a missing key, so this check is what tells an empty
        // stored email apart from no entry.
        QVERIFY(h.preferences.entries().contains(SessionStorage::emailKey()));
        QCOMPARE(h.preferences.entries().value(SessionStorage::nameKey()), storedName);
    }

    void googleSignIn_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("isNewUser");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        // is_new_user is true only for the string "1", the integer 1 or the literal true. The
        // string "true" and the integer 2 give false.
        QTest::newRow("text 1") << QByteArray(R"({"token":"g","is_new_user":"1","user":{"name":"G","email":"g@x.y"}})") << true << QStringLiteral("G") << QStringLiteral("g@x.y");
        // With no user object, the top-level name is used and the email comes back empty.
        QTest::newRow("text true") << QByteArray(R"({"token":"g","is_new_user":"true","name":"Top"})") << false << QStringLiteral("Top") << QString();
        QTest::newRow("integer 1") << QByteArray(R"({"token":"g","is_new_user":1})") << true << QString() << QString();
        QTest::newRow("literal true") << QByteArray(R"({"token":"g","is_new_user":true})") << true << QString() << QString();
        QTest::newRow("integer 2") << QByteArray(R"({"token":"g","is_new_user":2})") << false << QString() << QString();
    }

    void googleSignIn()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, isNewUser);
        QFETCH(QString, name);
        QFETCH(QString, email);
        BackendHarness h;
        // Seeds an email so the check below can show it is replaced only when the reply supplies
        // one.
        h.preferences.setValue(SessionStorage::emailKey(), QStringLiteral("earlier@x.y"));
        h.server.enqueueJson(envelope(data));
        const AuthResult result = await(h.auth().googleAuth(QStringLiteral("id")));
        QVERIFY(result.success);
        QCOMPARE(result.isNewUser, std::optional(isNewUser));
        QCOMPARE(result.name, std::optional(name));
        QCOMPARE(result.email, std::optional(email));
        QCOMPARE(h.credentials.value(SessionStorage::tokenKey()), std::optional(QStringLiteral("g")));
        // An empty reply email leaves the earlier address stored.
        QCOMPARE(h.preferences.entries().value(SessionStorage::emailKey()), email.isEmpty() ? QStringLiteral("earlier@x.y") : email);
    }

    void googleSecondFactor()
    {
        BackendHarness h;
        h.server.enqueueJson(envelope(R"({"require_2fa":true,"challenge":"c2"})"));
        const AuthResult result = await(h.auth().googleAuth(QStringLiteral("id")));
        QVERIFY(result.success && result.require2fa);
        QCOMPARE(result.challenge, std::optional(QStringLiteral("c2")));
        // No address was typed, so the result carries an empty email rather than none, and
        // isNewUser is left unset while the second factor is pending.
        QCOMPARE(result.email, std::optional(QString()));
        QCOMPARE(result.isNewUser, std::nullopt);
        QCOMPARE(h.credentials.value(SessionStorage::tokenKey()), std::nullopt);
    }

    void verifyTwoFactorStoresTheRightEmail_data()
    {
        // The test turns "-" into nullopt, so the email argument is left out altogether.
        QTest::addColumn<QString>("passed"); // "-" when not passed at all
        QTest::addColumn<QString>("stored");
        // A non-empty passed email wins, an empty one keeps the stored address, and a missing one
        // takes user.email from the reply.
        QTest::newRow("passed") << QStringLiteral("typed@x.y") << QStringLiteral("typed@x.y");
        QTest::newRow("passed empty keeps earlier") << QString() << QStringLiteral("earlier@x.y");
        QTest::newRow("not passed uses the reply") << QStringLiteral("-") << QStringLiteral("reply@x.y");
    }

    void verifyTwoFactorStoresTheRightEmail()
    {
        QFETCH(QString, passed);
        QFETCH(QString, stored);
        BackendHarness h;
        h.preferences.setValue(SessionStorage::emailKey(), QStringLiteral("earlier@x.y"));
        // The top-level name "NotUsed" must lose to user.name.
        h.server.enqueueJson(envelope(R"({"token":"v","name":"NotUsed","user":{"email":"reply@x.y","name":"V"}})"));
        const std::optional<QString> email = passed == QLatin1String("-") ? std::nullopt : std::optional(passed);
        const AuthResult result = await(h.auth().verifyTwoFactor(QStringLiteral("c"), QStringLiteral("1"), email));
        QVERIFY(result.success);
        QCOMPARE(result.name, std::optional(QStringLiteral("V")));
        QCOMPARE(h.preferences.entries().value(SessionStorage::emailKey()), stored);
        QCOMPARE(h.preferences.entries().value(SessionStorage::nameKey()), QStringLiteral("V"));
    }

    // Unlike login, verifyTwoFactor ignores a top-level name: the result name is empty and no name
    // entry is written.
    void verifyTwoFactorHasNoTopLevelNameFallback()
    {
        BackendHarness h;
        h.server.enqueueJson(envelope(R"({"token":"v","name":"Top"})"));
        const AuthResult result = await(h.auth().verifyTwoFactor(QStringLiteral("c"), QStringLiteral("1")));
        QCOMPARE(result.name, std::optional(QString()));
        QVERIFY(!h.preferences.entries().contains(SessionStorage::nameKey()));
    }

    void forgotPasswordReturnsTheMessage()
    {
        BackendHarness h;
        // Two calls share one harness and take the queued replies in order. An empty data object
        // yields the default message "Reset link sent".
        h.server.enqueueJson(envelope("{}"));
        QCOMPARE(await(h.auth().forgotPassword(QStringLiteral("a@b.c"))).dataMessage, std::optional(QStringLiteral("Reset link sent")));
        h.server.enqueueJson(envelope(R"({"message":"Check your inbox"})"));
        const AuthResult result = await(h.auth().forgotPassword(QStringLiteral("a@b.c")));
        QVERIFY(result.success);
        QCOMPARE(result.dataMessage, std::optional(QStringLiteral("Check your inbox")));
        // A password-reset reply carries no token.
        QCOMPARE(result.token, std::nullopt);
    }

    void changePasswordCarriesTheTokenAndReplacesIt()
    {
        BackendHarness h;
        // The stored token must be sent in the X-QV-TOKEN header and then replaced by the one in
        // the reply.
        h.signIn(QStringLiteral("old"));
        h.preferences.setValue(SessionStorage::nameKey(), QStringLiteral("Ann"));
        h.preferences.setValue(SessionStorage::emailKey(), QStringLiteral("ann@x.y"));
        h.server.enqueueJson(envelope(R"({"token":"new","name":"Ignored"})"));
        const AuthResult result = await(h.auth().changePassword(QStringLiteral("o ld"), QStringLiteral("n&w")));
        QVERIFY(result.success);
        QCOMPARE(result.token, std::optional(QStringLiteral("new")));
        const RecordedRequest request = h.server.lastRequest();
        // The space in the current password becomes '+' and the '&' in the new one becomes %26.
        QCOMPARE(request.body, QByteArray("action=quorvane_mobile_change_password&current_password=o+ld&new_password=n%26w"));
        QCOMPARE(request.header("X-QV-TOKEN"), QByteArray("old"));
        QCOMPARE(h.credentials.value(SessionStorage::tokenKey()), std::optional(QStringLiteral("new")));
        // The reply's name is ignored, so the stored name and email stay as they were.
        QCOMPARE(h.preferences.entries().value(SessionStorage::nameKey()), QStringLiteral("Ann"));
        QCOMPARE(h.preferences.entries().value(SessionStorage::emailKey()), QStringLiteral("ann@x.y"));
    }

    void changePasswordWithoutASessionSendsNothing()
    {
        BackendHarness h;
        // An empty token counts as no session.
        h.signIn(QString());
        QCOMPARE(await(h.auth().changePassword(QStringLiteral("a"), QStringLiteral("b"))), AuthResult::failure(QStringLiteral("Not authenticated")));
        // The call fails locally with "Not authenticated", and the server sees no request.
        QCOMPARE(h.server.requestCount(), 0);
    }

    void forwardedThroughApiServiceUnchanged()
    {
        BackendHarness h;
        // The raw refusal is queued without envelope, so the message travels back unchanged
        // through the ApiService wrapper.
        h.server.enqueueJson(R"({"success":false,"data":{"message":"Taken"}})");
        QCOMPARE(await(h.api().registerAccount(QStringLiteral("A"), QStringLiteral("a@b.c"), QStringLiteral("a"), QStringLiteral("p"))),
                 AuthResult::failure(QStringLiteral("Taken")));
        // The first form field is the action, which shows that the wrapper sends the registration
        // request itself.
        QCOMPARE(h.server.lastRequest().formFields().first().second, QStringLiteral("quorvane_mobile_register"));
    }

    void deviceLabelIsNeverEmpty()
    {
        const QString label = AuthService::deviceLabel();
        QVERIFY(!label.isEmpty());
        // The label carries no leading or trailing whitespace, so its encoded form in request
        // bodies is stable.
        QCOMPARE(label, label.trimmed());
    }
};

// Runs the suite with a non-GUI application object. The moc include below is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestAuthService)
#include "tst_auth_service.moc"
