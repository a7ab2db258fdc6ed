#include "providers/auth_provider.h"

#include "providers/session_services.h"
#include "services/error_text.h"
#include "services/time_limit.h"

#include <QPointer>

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

void AuthNotifier::publish(AuthStatus status, std::optional<QString> token, std::optional<QString> error,
                           std::optional<QString> challenge, std::optional<QString> email)
{
    setState(AuthState{status, std::move(token), std::move(error), std::move(challenge), std::move(email)});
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

QCoro::Task<void> AuthNotifier::checkAuth()
{
    QPointer<AuthNotifier> self(this);
    const AuthService auth = m_auth;
    std::optional<QString> token;
    bool keyringSilent = false;
    try {
        // One read answers both questions (is there a session, which token),
        // and one limit bounds it: a keyring that never answers would
        // otherwise hold the splash for a D-Bus time-out per read.
        token = co_await withinTimeLimit(auth.getToken(), storedSessionLimit(), keyringSilentMessage());
    } catch (const TimeoutError &) {
        keyringSilent = true;
    } catch (...) {
        // A session that cannot be read counts as none.
        token.reset();
    }
    // A sign-in started meanwhile has the last word; the check only settles
    // the starting record.
    if (!self || self->state().status != AuthStatus::initial)
        co_return;
    if (token && !token->isEmpty())
        publish(AuthStatus::authenticated, token);
    else if (keyringSilent)
        publish(AuthStatus::unauthenticated, {}, keyringSilentMessage());
    else
        publish(AuthStatus::unauthenticated);
}

void AuthNotifier::publishSignInResult(const AuthResult &result, const std::optional<QString> &fallbackEmail)
{
    if (result.success && result.require2fa) {
        const QString challenge = required(result.challenge, "challenge");
        publish(AuthStatus::requires2fa, {}, {}, challenge, result.email ? result.email : fallbackEmail);
    } else if (result.success) {
        publish(AuthStatus::authenticated, required(result.token, "token"));
    } else {
        publish(AuthStatus::error, {}, result.error.value_or(QString()));
    }
}

QCoro::Task<void> AuthNotifier::login(QString email, QString password)
{
    QPointer<AuthNotifier> self(this);
    setState(state().loading());
    try {
        const AuthResult result = co_await m_auth.login(email, password);
        if (!self)
            co_return;
        publishSignInResult(result, email);
    } catch (...) {
        if (self)
            publish(AuthStatus::error, {}, errorText(std::current_exception()));
    }
}

QCoro::Task<void> AuthNotifier::registerAccount(QString name, QString email, QString username, QString password)
{
    QPointer<AuthNotifier> self(this);
    setState(state().loading());
    try {
        const AuthResult result = co_await m_api.registerAccount(name, email, username, password);
        if (!self)
            co_return;
        if (result.success)
            publish(AuthStatus::authenticated, required(result.token, "token"));
        else
            publish(AuthStatus::error, {}, result.error.value_or(QString()));
    } catch (...) {
        if (self)
            publish(AuthStatus::error, {}, errorText(std::current_exception()));
    }
}

QCoro::Task<AuthResult> AuthNotifier::googleLogin(QString idToken)
{
    QPointer<AuthNotifier> self(this);
    setState(state().loading());
    try {
        const AuthResult result = co_await m_api.googleAuth(idToken);
        if (self)
            publishSignInResult(result, QString()); // no e-mail in the reply stays an empty one
        co_return result;
    } catch (...) {
        const QString text = errorText(std::current_exception());
        if (self)
            publish(AuthStatus::error, {}, text);
        co_return AuthResult::failure(text);
    }
}

QCoro::Task<AuthResult> AuthNotifier::verifyTwoFactor(QString code)
{
    const std::optional<QString> challenge = state().challenge;
    const std::optional<QString> email = state().email;
    if (!challenge || challenge->isEmpty())
        co_return AuthResult::failure(noChallengeMessage());

    QPointer<AuthNotifier> self(this);
    setState(state().loading());
    try {
        const AuthResult result = co_await m_auth.verifyTwoFactor(*challenge, code, email);
        if (!self)
            co_return result;
        if (result.success)
            publish(AuthStatus::authenticated, required(result.token, "token"));
        else
            publish(AuthStatus::requires2fa, {}, result.error.value_or(QString()), challenge, email);
        co_return result;
    } catch (...) {
        const QString text = errorText(std::current_exception());
        if (self)
            publish(AuthStatus::requires2fa, {}, text, challenge, email);
        co_return AuthResult::failure(text);
    }
}

void AuthNotifier::cancelTwoFactor()
{
    publish(AuthStatus::unauthenticated);
}

QCoro::Task<void> AuthNotifier::logout()
{
    QPointer<AuthNotifier> self(this);
    const ApiService api = m_api;
    co_await api.logout(); // never raises
    if (!self)
        co_return;
    for (const char *name : signedInProviderNames)
        Registry::instance().invalidate(QString::fromLatin1(name));
    publish(AuthStatus::unauthenticated);
}

void AuthNotifier::authenticateWithToken(const QString &token)
{
    publish(AuthStatus::authenticated, token);
}

} // namespace quorvane
