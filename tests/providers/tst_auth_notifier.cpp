/*
 * Tests AuthNotifier, the sign-in state holder, against the scripted backend and the fake
 * credential and preference stores of BackendHarness. init() gives each test a fresh Registry and
 * harness, and cleanup() tears them down in reverse order. A new notifier first reads the stored
 * session and publishes a single decision. Login, register, Google sign-in and the second-factor
 * step each publish a loading record and then an outcome, which Published captures through the
 * changed signal. Sign-out is checked to discard the signed-in holders by name in a fixed order
 * while other registry entries survive.
 */
#include "providers/auth_provider.h"
#include "providers/session_services.h"
#include "providers/tab_index_provider.h"
#include "providers/version_gate_provider.h"
#include "support/test_helpers.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

// AuthStatus is registered as a meta-type so it can serve as a QTest data column read back with
// QFETCH.
Q_DECLARE_METATYPE(quorvane::AuthStatus)

namespace {

QByteArray ok(const QByteArray &data)
{
    // ok("{}") gives {"success":true,"data":{}}.
    return "{\"success\":true,\"data\":" + data + "}";
}

QByteArray refused(const QByteArray &message)
{
    // An empty message gives a refusal with no data at all, which exercises each operation's
    // fallback text, such as "Login failed".
    return message.isEmpty() ? QByteArray(R"({"success":false})")
                             : "{\"success\":false,\"data\":{\"message\":\"" + message + "\"}}";
}

ScriptedReply dropped()
{
    ScriptedReply reply;
    // The reply closes the connection instead of answering; it drives every no-connection case.
    reply.dropConnection = true;
    return reply;
}

// Records every published record.
struct Published
{
    explicit Published(AuthNotifier &notifier)
    {
        // The lambda holds notifier by reference, so Published must not outlive it. context is the
        // receiver, so destroying Published breaks the connection.
        QObject::connect(&notifier, &AuthNotifier::changed, &context,
                         [this, &notifier] { records.append(notifier.state()); });
    }
    QList<AuthStatus> statuses() const
    {
        // The records are reduced to their statuses so a test can check the order of transitions.
        QList<AuthStatus> result;
        for (const AuthState &state : records)
            result << state.status;
        return result;
    }
    QObject context;
    QList<AuthState> records;
};

// Holders standing in for the signed-in ones, under the names sign-out discards.
class DummyHolder final : public StateNotifier<int>
{
public:
    // bump() moves the state away from 0. A holder that was discarded reads 0 again when
    // recreated, while a kept one would not.
    void bump() { setState(state() + 1); }
};

// The template parameter is the address of a providerNames entry, so each instantiation is a
// separate Provider registered under that name.
template <const char *const *Name>
const Provider<DummyHolder> dummy{*Name, [](Registry &) { return std::make_unique<DummyHolder>(); }};

const Provider<DummyHolder> signedInProviders[] = {
    dummy<&providerNames::dashboard>,    dummy<&providerNames::clients>,       dummy<&providerNames::clientDetail>,
    dummy<&providerNames::tickets>,      dummy<&providerNames::ticketMessages>, dummy<&providerNames::wallet>,
    dummy<&providerNames::storeSettings>, dummy<&providerNames::notifications>, dummy<&providerNames::palette>,
};

const QString kEmail = QStringLiteral("me@example.test");
const QString kPassword = QStringLiteral("secret1");

} // namespace

class TestAuthNotifier : public QObject
{
    Q_OBJECT

private:
    // The harness is owned here, recreated in init(), and dropped in cleanup() before the Registry
    // is reset.
    std::unique_ptr<BackendHarness> m_h;

    // A notifier whose stored-session check has settled on "signed out".
    std::unique_ptr<AuthNotifier> settledNotifier()
    {
        auto notifier = std::make_unique<AuthNotifier>(m_h->auth(), m_h->api());
        const AuthNotifier *raw = notifier.get();
        // qWaitFor gives up after its default 5 s. A check that never settles then aborts the
        // whole run with qFatal instead of failing one test.
        if (!QTest::qWaitFor([raw] { return raw->state().status != AuthStatus::initial; }))
            qFatal("the stored-session check never settled");
        return notifier;
    }

    // Signs in up to the code step through a log-in that asks for a second factor.
    std::unique_ptr<AuthNotifier> awaitingCode()
    {
        auto notifier = settledNotifier();
        // The require_2fa reply with challenge ch-1 leaves the notifier in requires2fa, with
        // kEmail as the remembered e-mail.
        m_h->server.enqueueJson(ok(R"({"require_2fa":true,"challenge":"ch-1"})"));
        await(notifier->login(kEmail, kPassword));
        return notifier;
    }

private Q_SLOTS:
    void init()
    {
        Registry::reset();
        m_h = std::make_unique<BackendHarness>();
    }

    void cleanup()
    {
        m_h.reset();
        Registry::reset();
    }

    void storedSessionCheck_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<bool>("storeFails");
        QTest::addColumn<AuthStatus>("status");
        QTest::addColumn<std::optional<QString>>("token");
        QTest::newRow("stored token") << std::optional<QString>(QStringLiteral("tok-9")) << false
                                      << AuthStatus::authenticated << std::optional<QString>(QStringLiteral("tok-9"));
        QTest::newRow("nothing stored") << std::optional<QString>() << false << AuthStatus::unauthenticated
                                        << std::optional<QString>();
        // An empty stored string counts as no session: unauthenticated and no token.
        QTest::newRow("empty token") << std::optional<QString>(QString()) << false << AuthStatus::unauthenticated
                                     << std::optional<QString>();
        // A store that fails to read gives unauthenticated even though a token is stored.
        QTest::newRow("unreadable store") << std::optional<QString>(QStringLiteral("tok-9")) << true
                                          << AuthStatus::unauthenticated << std::optional<QString>();
    }

    void storedSessionCheck()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(bool, storeFails);
        QFETCH(AuthStatus, status);
        QFETCH(std::optional<QString>, token);
        // The store is prepared before the notifier exists, because constructing the notifier
        // starts the check.
        if (stored)
            m_h->credentials.setValue(SessionStorage::tokenKey(), *stored);
        m_h->credentials.setFailing(storeFails);
        AuthNotifier notifier(m_h->auth(), m_h->api());
        Published published(notifier);
        // Right after construction the status is still initial; the decision only arrives later
        // through changed.
        QCOMPARE(notifier.state().status, AuthStatus::initial);
        QTRY_COMPARE(published.records.size(), 1);
        // The first published record is the decision itself; "initial" is never re-published.
        QCOMPARE(published.records.first().status, status);
        QCOMPARE(published.records.first().token, token);
        // After another 20 ms nothing more has been published and the server has not been
        // contacted, so the check uses only the local store.
        QTest::qWait(20);
        QCOMPARE(published.records.size(), 1);
        QCOMPARE(m_h->server.requestCount(), 0);
        // One read answers whether there is a session and which token it
        // holds; the offline cache's key is asked for with it, whatever the
        // token turns out to be, and nothing else is.
        QCOMPARE(m_h->credentials.operations(),
                 (QStringList{QStringLiteral("read auth_token"), QStringLiteral("read offline_cache_key")}));
    }

    // A keyring that never answers: the check gives up at its limit and says
    // why; the read that is still under way changes nothing when it ends.
    void storedSessionCheckHasOneLimit()
    {
        // The limit is static, so the guard restores the default and releases held reads even if a
        // check fails midway. Without it, later tests would inherit the 100 ms limit and a stuck
        // store.
        AuthNotifier::setStoredSessionLimit(std::chrono::milliseconds(100));
        const auto restore = qScopeGuard([this] {
            AuthNotifier::setStoredSessionLimit(AuthNotifier::defaultStoredSessionLimit);
            m_h->credentials.releaseReads();
        });
        m_h->credentials.setValue(SessionStorage::tokenKey(), QStringLiteral("tok-late"));
        // holdReads keeps both reads unanswered past the 100 ms limit.
        m_h->credentials.holdReads();
        AuthNotifier notifier(m_h->auth(), m_h->api());
        Published published(notifier);
        QTRY_COMPARE(published.records.size(), 1);
        QCOMPARE(published.records.first().status, AuthStatus::unauthenticated);
        QCOMPARE(published.records.first().error, std::optional<QString>(AuthNotifier::keyringSilentMessage()));
        QCOMPARE(published.records.first().token, std::optional<QString>());
        // The token and the cache's key were asked for at once, before either answered.
        QCOMPARE(m_h->credentials.heldReads(), 2);

        // Past the limit the keyring is asked nothing more.
        m_h->credentials.releaseReads();
        // Both held reads are allowed to end. Afterwards there must be no further store operation,
        // no new record and no change to the status.
        QTRY_COMPARE(m_h->credentials.finishedReads(), 2);
        QCOMPARE(m_h->credentials.operations(),
                 (QStringList{QStringLiteral("read auth_token"), QStringLiteral("read offline_cache_key")}));
        QCOMPARE(published.records.size(), 1);
        QCOMPARE(notifier.state().status, AuthStatus::unauthenticated);

        // A sign-in clears the explanation.
        m_h->server.enqueueJson(ok(R"({"token":"fresh","user":{"name":"Me"}})"));
        await(notifier.login(kEmail, kPassword));
        QCOMPARE(notifier.state().status, AuthStatus::authenticated);
        QCOMPARE(notifier.state().error, std::optional<QString>());
    }

    void aSignInStartedBeforeTheCheckSettlesKeepsTheLastWord()
    {
        m_h->server.enqueueJson(ok(R"({"token":"fresh","user":{"name":"Me"}})"));
        AuthNotifier notifier(m_h->auth(), m_h->api());
        Published published(notifier);
        // login is called right after construction, before the stored-session check has published
        // anything.
        await(notifier.login(kEmail, kPassword));
        QTest::qWait(20);
        // Checked after a 20 ms grace, the sequence is loading then authenticated. The check's
        // later decision must not overwrite the sign-in.
        QCOMPARE(published.statuses(), (QList<AuthStatus>{AuthStatus::loading, AuthStatus::authenticated}));
        QCOMPARE(notifier.state().token, std::optional<QString>(QStringLiteral("fresh")));
    }

    void signIn_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<AuthStatus>("status");
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<std::optional<QString>>("error");
        QTest::addColumn<std::optional<QString>>("challenge");
        QTest::addColumn<std::optional<QString>>("email");
        const std::optional<QString> none;
        const auto some = [](const char *text) { return std::optional<QString>(QString::fromUtf8(text)); };
        // connectionError is the shared text for a dropped connection and also for a reply whose
        // token is not a string, as the rows below expect.
        const QString connection = AuthService::connectionError();

        QTest::newRow("login accepted") << "login" << ScriptedReply::json(ok(R"({"token":"t1","user":{"name":"A"}})"))
                                        << AuthStatus::authenticated << some("t1") << none << none << none;
        // The e-mail kept for the code step is the one typed into login, since the reply carries
        // none.
        QTest::newRow("login asks for a code: the typed e-mail") << "login"
            << ScriptedReply::json(ok(R"({"require_2fa":true,"challenge":"ch-1"})")) << AuthStatus::requires2fa
            << none << none << some("ch-1") << std::optional<QString>(kEmail);
        QTest::newRow("login refused") << "login" << ScriptedReply::json(refused("Invalid email or password."))
                                       << AuthStatus::error << none << some("Invalid email or password.") << none << none;
        QTest::newRow("login refused without a message") << "login" << ScriptedReply::json(refused({}))
                                                         << AuthStatus::error << none << some("Login failed") << none << none;
        QTest::newRow("login without a connection") << "login" << dropped() << AuthStatus::error << none
                                                    << std::optional<QString>(connection) << none << none;
        QTest::newRow("login token not text") << "login" << ScriptedReply::json(ok(R"({"token":17})"))
                                              << AuthStatus::error << none << std::optional<QString>(connection) << none << none;
        QTest::newRow("register accepted") << "register" << ScriptedReply::json(ok(R"({"token":"r1","display_name":"A"})"))
                                           << AuthStatus::authenticated << some("r1") << none << none << none;
        // register ignores require_2fa and takes the token at once.
        QTest::newRow("register never asks for a code") << "register"
            << ScriptedReply::json(ok(R"({"require_2fa":true,"challenge":"c","token":"r2"})"))
            << AuthStatus::authenticated << some("r2") << none << none << none;
        QTest::newRow("register refused") << "register" << ScriptedReply::json(refused("That username is taken."))
                                          << AuthStatus::error << none << some("That username is taken.") << none << none;
        QTest::newRow("register refused without a message") << "register" << ScriptedReply::json(refused({}))
                                          << AuthStatus::error << none << some("Registration failed") << none << none;
        // is_new_user arrives as the string "1" and must come back as true in googleResult.
        QTest::newRow("google accepted") << "google"
            << ScriptedReply::json(ok(R"({"token":"g1","user":{"name":"G","email":"g@example.test"},"is_new_user":"1"})"))
            << AuthStatus::authenticated << some("g1") << none << none << none;
        QTest::newRow("google asks for a code with e-mail") << "google"
            << ScriptedReply::json(ok(R"({"require_2fa":true,"challenge":"gc","email":"g@example.test"})"))
            << AuthStatus::requires2fa << none << none << some("gc") << some("g@example.test");
        // Without an e-mail in the reply, Google's code step keeps an empty string, which differs
        // from having no e-mail at all.
        QTest::newRow("google asks for a code without e-mail") << "google"
            << ScriptedReply::json(ok(R"({"require_2fa":true,"challenge":"gc"})"))
            << AuthStatus::requires2fa << none << none << some("gc") << std::optional<QString>(QString());
        QTest::newRow("google refused") << "google" << ScriptedReply::json(refused({})) << AuthStatus::error << none
                                        << some("Google authentication failed") << none << none;
        QTest::newRow("google without a connection") << "google" << dropped() << AuthStatus::error << none
                                                     << std::optional<QString>(connection) << none << none;
    }

    void signIn()
    {
        QFETCH(QString, operation);
        QFETCH(ScriptedReply, reply);
        QFETCH(AuthStatus, status);
        QFETCH(std::optional<QString>, token);
        QFETCH(std::optional<QString>, error);
        QFETCH(std::optional<QString>, challenge);
        QFETCH(std::optional<QString>, email);

        auto notifier = settledNotifier();
        // Published attaches only after the check has settled, so its records start at the
        // operation's loading record.
        Published published(*notifier);
        m_h->server.enqueue(reply);
        std::optional<AuthResult> googleResult;
        if (operation == QLatin1String("login"))
            await(notifier->login(kEmail, kPassword));
        else if (operation == QLatin1String("register"))
            await(notifier->registerAccount(QStringLiteral("Me"), kEmail, QStringLiteral("me"), kPassword));
        else
            googleResult = await(notifier->googleLogin(QStringLiteral("id.token.value")));

        // Each operation publishes exactly two records: loading, then the outcome.
        QCOMPARE(published.statuses(), (QList<AuthStatus>{AuthStatus::loading, status}));
        const AuthState &state = notifier->state();
        QCOMPARE(state.token, token);
        QCOMPARE(state.error, error);
        QCOMPARE(state.challenge, challenge);
        QCOMPARE(state.email, email);
        if (googleResult) {
            // Google hands its result map back to the screen unchanged.
            QCOMPARE(googleResult->success, status != AuthStatus::error);
            if (status == AuthStatus::authenticated)
                QCOMPARE(googleResult->isNewUser, std::optional<bool>(true));
        }
        // A failure never touches the stored session.
        if (status != AuthStatus::authenticated)
            QCOMPARE(m_h->credentials.value(SessionStorage::tokenKey()), std::optional<QString>());
    }

    void errorIsNoDeadEnd()
    {
        auto notifier = settledNotifier();
        m_h->server.enqueueJson(refused("Invalid email or password."));
        await(notifier->login(kEmail, QStringLiteral("wrong")));
        QCOMPARE(notifier->state().status, AuthStatus::error);
        // Published attaches after the failed login, so only the second attempt's records are
        // seen.
        Published published(*notifier);
        m_h->server.enqueueJson(ok(R"({"token":"t2"})"));
        await(notifier->login(kEmail, kPassword));
        // The second attempt goes straight from error to loading, so error is not a state the
        // notifier gets stuck in.
        QCOMPARE(published.statuses(), (QList<AuthStatus>{AuthStatus::loading, AuthStatus::authenticated}));
        // The loading record no longer carries the old error.
        QCOMPARE(published.records.first().error, std::optional<QString>());
    }

    void twoWrongCodesKeepTheChallengeAndShowTheLatestError()
    {
        auto notifier = awaitingCode();
        Published published(*notifier);
        // Two refusals are queued, one for each code attempt.
        m_h->server.enqueueJson(refused("Invalid verification code."));
        m_h->server.enqueueJson(refused("Too many wrong codes. Please sign in again."));

        const AuthResult first = await(notifier->verifyTwoFactor(QStringLiteral("111111")));
        QVERIFY(!first.success);
        QCOMPARE(first.error, std::optional<QString>(QStringLiteral("Invalid verification code.")));
        const AuthResult second = await(notifier->verifyTwoFactor(QStringLiteral("222222")));
        QCOMPARE(second.error, std::optional<QString>(QStringLiteral("Too many wrong codes. Please sign in again.")));

        QCOMPARE(published.statuses(), (QList<AuthStatus>{AuthStatus::loading, AuthStatus::requires2fa,
                                                          AuthStatus::loading, AuthStatus::requires2fa}));
        // Every record, loading ones included, keeps challenge ch-1 and the typed e-mail, so a
        // wrong code never leaves the code step.
        for (const AuthState &state : std::as_const(published.records)) {
            QCOMPARE(state.challenge, std::optional<QString>(QStringLiteral("ch-1")));
            QCOMPARE(state.email, std::optional<QString>(kEmail));
        }
        QCOMPARE(published.records.at(0).error, std::optional<QString>());
        QCOMPARE(published.records.at(1).error, std::optional<QString>(QStringLiteral("Invalid verification code.")));
        QCOMPARE(published.records.at(2).error, std::optional<QString>()); // cleared while verifying
        QCOMPARE(notifier->state().error,
                 std::optional<QString>(QStringLiteral("Too many wrong codes. Please sign in again.")));
        // Both attempts named the same challenge.
        const auto requests = m_h->server.requests();
        // formFields() is ordered: index 1 is the challenge and index 2 the code. The second-last
        // request is the first code attempt, made after the login request.
        QCOMPARE(requests.at(requests.size() - 2).formFields().value(1), (QPair<QString, QString>(QStringLiteral("challenge"), QStringLiteral("ch-1"))));
        QCOMPARE(requests.last().formFields().value(1), (QPair<QString, QString>(QStringLiteral("challenge"), QStringLiteral("ch-1"))));
        QCOMPARE(requests.last().formFields().value(2), (QPair<QString, QString>(QStringLiteral("code"), QStringLiteral("222222"))));
    }

    void aCodeAcceptedSignsInAndStoresTheTypedEmail()
    {
        auto notifier = awaitingCode();
        m_h->server.enqueueJson(ok(R"({"token":"v1","user":{"name":"Me","email":"other@example.test"}})"));
        const AuthResult result = await(notifier->verifyTwoFactor(QStringLiteral("123456")));
        QVERIFY(result.success);
        // The reply's other address is ignored. The record keeps only status and token, and the
        // stored e-mail is the one typed at login.
        QCOMPARE(notifier->state(), (AuthState{AuthStatus::authenticated, QStringLiteral("v1"), {}, {}, {}}));
        QCOMPARE(m_h->credentials.value(SessionStorage::tokenKey()), std::optional<QString>(QStringLiteral("v1")));
        QCOMPARE(m_h->preferences.entries().value(SessionStorage::emailKey()), kEmail);
    }

    void googleCodeWithoutEmailStoresNoEmail()
    {
        auto notifier = settledNotifier();
        m_h->server.enqueueJson(ok(R"({"require_2fa":true,"challenge":"gc"})"));
        await(notifier->googleLogin(QStringLiteral("id.token.value")));
        QCOMPARE(notifier->state().email, std::optional<QString>(QString()));
        m_h->server.enqueueJson(ok(R"({"token":"v2","user":{"name":"G","email":"from-reply@example.test"}})"));
        QVERIFY(await(notifier->verifyTwoFactor(QStringLiteral("123456"))).success);
        QCOMPARE(notifier->state().status, AuthStatus::authenticated);
        // The empty e-mail was passed on, so the reply's address is not stored either.
        QVERIFY(!m_h->preferences.entries().contains(SessionStorage::emailKey()));
        // The stored name still comes from the reply.
        QCOMPARE(m_h->preferences.entries().value(SessionStorage::nameKey()), QStringLiteral("G"));
    }

    void codeRequestFailureStaysOnTheCodeStep()
    {
        auto notifier = awaitingCode();
        m_h->server.enqueue(dropped());
        const AuthResult result = await(notifier->verifyTwoFactor(QStringLiteral("123456")));
        QCOMPARE(result.error, std::optional<QString>(AuthService::connectionError()));
        // A dropped connection while verifying leaves requires2fa, with challenge and e-mail
        // intact and the connection error as the record's error.
        QCOMPARE(notifier->state(), (AuthState{AuthStatus::requires2fa, {}, AuthService::connectionError(),
                                               QStringLiteral("ch-1"), kEmail}));
    }

    void codeWithoutChallengeChangesNothing()
    {
        auto notifier = settledNotifier();
        const AuthState before = notifier->state();
        Published published(*notifier);
        // With no challenge the call fails locally: no request is sent, nothing is published, and
        // the state is unchanged.
        const AuthResult result = await(notifier->verifyTwoFactor(QStringLiteral("123456")));
        QVERIFY(!result.success);
        QCOMPARE(result.error, std::optional<QString>(AuthNotifier::noChallengeMessage()));
        QCOMPARE(result.error, std::optional<QString>(QStringLiteral("No active challenge. Please sign in again.")));
        QCOMPARE(notifier->state(), before);
        QVERIFY(published.records.isEmpty());
        QCOMPARE(m_h->server.requestCount(), 0);
    }

    void cancelDropsTheChallenge()
    {
        auto notifier = awaitingCode();
        // cancelTwoFactor drops challenge and e-mail together, so a later code attempt fails for
        // want of a challenge.
        notifier->cancelTwoFactor();
        QCOMPARE(notifier->state(), (AuthState{AuthStatus::unauthenticated, {}, {}, {}, {}}));
        QVERIFY(!await(notifier->verifyTwoFactor(QStringLiteral("123456"))).success);
    }

    void authenticateWithTokenFromAnyState()
    {
        auto notifier = awaitingCode();
        // authenticateWithToken replaces a pending code step outright and clears challenge and
        // e-mail.
        notifier->authenticateWithToken(QStringLiteral("new-token"));
        QCOMPARE(notifier->state(), (AuthState{AuthStatus::authenticated, QStringLiteral("new-token"), {}, {}, {}}));
    }

    void logoutDiscardsTheSignedInHoldersByName()
    {
        // signIn stores tok-1, so the new notifier's check settles as authenticated.
        m_h->signIn(QStringLiteral("tok-1"));
        m_h->preferences.setValue(SessionStorage::nameKey(), QStringLiteral("Me"));
        auto notifier = std::make_unique<AuthNotifier>(m_h->auth(), m_h->api());
        QTRY_COMPARE(notifier->state().status, AuthStatus::authenticated);

        Registry &registry = Registry::instance();
        for (const auto &provider : signedInProviders)
            registry.read(provider).bump();
        // The tab index and version gate are not signed-in holders. The tab index must keep 3, and
        // the gate must stay the same object.
        registry.read(tabIndexProvider).set(3);
        VersionGateNotifier *gate = &registry.read(versionGateProvider);
        QSignalSpy discarded(&registry, &Registry::entryDiscarded);

        await(notifier->logout());

        QStringList order;
        for (const QList<QVariant> &call : std::as_const(discarded))
            order << call.at(0).toString();
        // The offline cache first, so that no answer arriving during the sign-out writes it again.
        QCOMPARE(order, (QStringList{QStringLiteral("offline"), QStringLiteral("dashboard"), QStringLiteral("clients"),
                                     QStringLiteral("clientDetail"),
                                     QStringLiteral("tickets"), QStringLiteral("ticketMessages"), QStringLiteral("wallet"),
                                     QStringLiteral("storeSettings"), QStringLiteral("notifications"),
                                     QStringLiteral("palette")}));
        for (const auto &provider : signedInProviders) {
            // peek reports the entry gone without creating it. read then builds a fresh one, which
            // is why its state is 0.
            QCOMPARE(registry.peek(provider), nullptr);
            QCOMPARE(registry.read(provider).state(), 0); // the next user starts from an empty record
        }
        QCOMPARE(registry.read(tabIndexProvider).value(), 3);
        QCOMPARE(&registry.read(versionGateProvider), gate);
        QCOMPARE(notifier->state(), (AuthState{AuthStatus::unauthenticated, {}, {}, {}, {}}));
        // The backend heard of it with the old token, and the session is gone.
        QCOMPARE(m_h->server.lastRequest().header("X-QV-TOKEN"), QByteArray("tok-1"));
        QCOMPARE(m_h->credentials.value(SessionStorage::tokenKey()), std::optional<QString>());
        // Every preference is cleared too, including the name stored above.
        QVERIFY(m_h->preferences.entries().isEmpty());
    }

    void logoutCompletesWithoutAConnectionAndTwice()
    {
        m_h->signIn(QStringLiteral("tok-1"));
        // From here on every request has its connection dropped.
        m_h->server.setDefaultReply(dropped());
        auto notifier = std::make_unique<AuthNotifier>(m_h->auth(), m_h->api());
        QTRY_COMPARE(notifier->state().status, AuthStatus::authenticated);
        // Two logouts are started back to back. Both must finish and leave the session cleared.
        QCoro::Task<void> first = notifier->logout();
        QCoro::Task<void> second = notifier->logout();
        await(std::move(first));
        await(std::move(second));
        QCOMPARE(notifier->state().status, AuthStatus::unauthenticated);
        QCOMPARE(m_h->credentials.value(SessionStorage::tokenKey()), std::optional<QString>());
    }

    void providerCreatesOneNotifierThatSignOutKeeps()
    {
        FakeCredentialStore credentials;
        FakePreferencesStore preferences;
        PlatformServices platform;
        platform.credentials = &credentials;
        platform.preferences = &preferences;
        // The test builds its own fake stores and gives them to the registry through
        // PlatformServices, so authProvider creates its notifier without the harness.
        Registry::instance().setPlatform(platform);
        AuthNotifier &first = Registry::instance().read(authProvider);
        QTRY_COMPARE(first.state().status, AuthStatus::unauthenticated);
        // Invalidating every name in signedInProviderNames must leave the same AuthNotifier in
        // place.
        for (const char *name : signedInProviderNames)
            Registry::instance().invalidate(QString::fromLatin1(name));
        QCOMPARE(&Registry::instance().read(authProvider), &first);
    }
};

QTEST_GUILESS_MAIN(TestAuthNotifier)
#include "tst_auth_notifier.moc"
