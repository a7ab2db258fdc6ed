#include "providers/auth_provider.h"

#include "providers/attempt.h"
#include "providers/offline_provider.h"
#include "providers/session_services.h"
#include "services/error_text.h"
#include "services/time_limit.h"

#include <QPointer>

#include <memory>
#include <stdexcept>

namespace quorvane {

namespace {

// A sign-in result that claims success must carry its values as text.
QString required(const std::optional<QString> &value, const char *what)
{
    if (!value)
        throw std::runtime_error(std::string("The sign-in reply has no ") + what);
    return *value;
}

} // namespace

const Provider<AuthNotifier> authProvider{"auth", [](Registry &registry) {
                                              const PlatformServices &platform = registry.platform();
                                              return std::make_unique<AuthNotifier>(authServiceFor(platform),
                                                                                    apiServiceFor(platform));
                                          }};

AuthNotifier::AuthNotifier(AuthService auth, ApiService api)
    : m_auth(std::move(auth))
    , m_api(std::move(api))
{
    checkAuth();
}

std::chrono::milliseconds &AuthNotifier::storedSessionLimit()
{
    static std::chrono::milliseconds limit = defaultStoredSessionLimit;
    return limit;
}

void AuthNotifier::setStoredSessionLimit(std::chrono::milliseconds limit)
{
    storedSessionLimit() = limit;
}

QCoro::Task<std::optional<QString>> AuthNotifier::readCacheKey(AuthService auth)
{
    try {
        QCoro::Task<std::optional<QString>> reading = auth.getCacheKey();
        co_return co_await std::move(reading);
    } catch (...) {
        // Without its key the cache is not read; the session stands.
        co_return std::nullopt;
    }
}

QCoro::Task<AuthNotifier::StoredSession> AuthNotifier::readStoredSession(AuthService auth,
                                                                       std::shared_ptr<bool> abandoned)
{
    // Both entries are asked for at once: the keyring's thread takes the
    // key's read straight after the token's, rather than after the token has
    // come back here, and a signed-in start paints its cached dashboard that
    // much sooner. Without a session the key's answer is simply dropped.
    QCoro::Task<std::optional<QString>> token = auth.getToken();
    QCoro::Task<std::optional<QString>> cacheKey = readCacheKey(auth);
    StoredSession stored;
    stored.token = co_await std::move(token);
    if (!stored.token || stored.token->isEmpty() || *abandoned)
        co_return stored;
    stored.cacheKey = co_await std::move(cacheKey);
    co_return stored;
}

QCoro::Task<void> AuthNotifier::checkAuth()
{
    QPointer<AuthNotifier> self(this);
    const AuthService auth = m_auth;
    std::optional<QString> token;
    std::optional<QString> cacheKey;
    const auto abandoned = std::make_shared<bool>(false);
    bool keyringSilent = false;
    try {
        // One read answers every question (is there a session, which token,
        // the offline cache's key), and one limit bounds it: a keyring that
        // never answers would otherwise hold the splash for a D-Bus time-out
        // per read.
        QCoro::Task<StoredSession> reading =
            withinTimeLimit(readStoredSession(auth, abandoned), storedSessionLimit(), keyringSilentMessage());
        const StoredSession stored = co_await std::move(reading);
        token = stored.token;
        cacheKey = stored.cacheKey;
    } catch (const TimeoutError &) {
        *abandoned = true;
        keyringSilent = true;
    } catch (...) {
        // A session that cannot be read counts as none.
        token.reset();
    }
    // A sign-in started meanwhile has the last word; the check only settles
    // the starting record.
    if (!self || self->state().status != AuthStatus::initial)
        co_return;
    if (token && !token->isEmpty()) {
        // Opened before the home screen exists, so its holders start from it.
        Registry::instance().read(offlineProvider).open(cacheKey);
        self->setState(AuthState{AuthStatus::authenticated, token, {}, {}, {}});
    }
    else if (keyringSilent)
        self->setState(AuthState{AuthStatus::unauthenticated, {}, keyringSilentMessage(), {}, {}});
    else
        self->setState(AuthState{AuthStatus::unauthenticated, {}, {}, {}, {}});
}

AuthState AuthNotifier::signInOutcome(const AuthResult &result, const std::optional<QString> &fallbackEmail,
                                      bool allowsSecondFactor)
{
    if (result.success && result.require2fa && allowsSecondFactor) {
        const QString challenge = required(result.challenge, "challenge");
        return AuthState{AuthStatus::requires2fa, {}, {}, challenge, result.email ? result.email : fallbackEmail};
    }
    if (result.success)
        return AuthState{AuthStatus::authenticated, required(result.token, "token"), {}, {}, {}};
    return failedSignIn(result.error.value_or(QString()));
}

AuthState AuthNotifier::failedSignIn(const QString &error)
{
    return AuthState{AuthStatus::error, {}, error, {}, {}};
}

template <typename Service, typename Send>
QCoro::Task<AuthResult> AuthNotifier::signIn(Service service, Send send, Settle settle, Failed failed)
{
    QPointer<AuthNotifier> self(this);
    setState(state().loading());
    auto call = attemptCall(std::move(service), std::move(send));
    const Attempted<AuthResult> answer = co_await std::move(call);
    QString failure = answer.failure;
    if (answer.succeeded()) {
        if (!self)
            co_return *answer.value;
        try {
            AuthState settled = settle(*answer.value);
            if (settled.status == AuthStatus::authenticated)
                Registry::instance().read(offlineProvider).open(std::nullopt);
            self->setState(std::move(settled));
            co_return *answer.value;
        } catch (...) {
            // A result that claims success without its values.
            failure = errorText(std::current_exception());
        }
    }
    if (self)
        self->setState(failed(failure));
    co_return AuthResult::failure(failure);
}

QCoro::Task<void> AuthNotifier::login(QString email, QString password)
{
    auto signingIn = signIn(
        m_auth, [email, password](const AuthService &auth) { return auth.login(email, password); },
        [email](const AuthResult &result) { return signInOutcome(result, email, true); }, &failedSignIn);
    co_await std::move(signingIn);
}

QCoro::Task<void> AuthNotifier::registerAccount(QString name, QString email, QString username, QString password)
{
    // Registration never leads to a second factor.
    auto signingIn = signIn(
        m_api,
        [name, email, username, password](const ApiService &api) {
            return api.registerAccount(name, email, username, password);
        },
        [](const AuthResult &result) { return signInOutcome(result, std::nullopt, false); }, &failedSignIn);
    co_await std::move(signingIn);
}

QCoro::Task<AuthResult> AuthNotifier::googleLogin(QString idToken)
{
    // No e-mail in the reply stays an empty one.
    return signIn(
        m_api, [idToken](const ApiService &api) { return api.googleAuth(idToken); },
        [](const AuthResult &result) { return signInOutcome(result, QString(), true); }, &failedSignIn);
}

QCoro::Task<AuthResult> AuthNotifier::verifyTwoFactor(QString code)
{
    const std::optional<QString> challenge = state().challenge;
    const std::optional<QString> email = state().email;
    if (!challenge || challenge->isEmpty())
        return noChallenge();
    // A refused or failed code keeps the challenge, so that another code can be tried.
    const auto again = [challenge, email](const QString &error) {
        return AuthState{AuthStatus::requires2fa, {}, error, challenge, email};
    };
    return signIn(
        m_auth,
        [challenge, code, email](const AuthService &auth) { return auth.verifyTwoFactor(*challenge, code, email); },
        [again](const AuthResult &result) {
            return result.success ? signInOutcome(result, std::nullopt, false)
                                  : again(result.error.value_or(QString()));
        },
        again);
}

QCoro::Task<AuthResult> AuthNotifier::noChallenge()
{
    co_return AuthResult::failure(noChallengeMessage());
}

void AuthNotifier::cancelTwoFactor()
{
    setState(AuthState{AuthStatus::unauthenticated, {}, {}, {}, {}});
}

QCoro::Task<void> AuthNotifier::logout()
{
    QPointer<AuthNotifier> self(this);
    const ApiService api = m_api;
    // First, so that no answer arriving meanwhile writes the cache again.
    Registry::instance().invalidate(offlineProvider);
    co_await api.logout(); // never raises
    if (!self)
        co_return;
    for (const char *name : signedInProviderNames)
        Registry::instance().invalidate(QString::fromLatin1(name));
    self->setState(AuthState{AuthStatus::unauthenticated, {}, {}, {}, {}});
}

void AuthNotifier::authenticateWithToken(const QString &token)
{
    Registry::instance().read(offlineProvider).open(std::nullopt);
    setState(AuthState{AuthStatus::authenticated, token, {}, {}, {}});
}

} // namespace quorvane
