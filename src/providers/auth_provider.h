#pragma once

#include "providers/registry.h"
#include "services/api_service.h"
#include "services/auth_result.h"
#include "services/auth_service.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorvane {

enum class AuthStatus { initial, loading, authenticated, unauthenticated, requires2fa, error };

struct AuthState
{
    AuthStatus status = AuthStatus::initial;
    std::optional<QString> token;
    std::optional<QString> error;
    std::optional<QString> challenge;
    std::optional<QString> email;

    // The one change made in place: status loading, error cleared, the rest kept.
    AuthState loading() const
    {
        AuthState next = *this;
        next.status = AuthStatus::loading;
        next.error.reset();
        return next;
    }

    friend bool operator==(const AuthState &, const AuthState &) = default;
};

// Knows whether the user is signed in; carries the pending two-factor
// challenge between the sign-in and code screens; on sign-out discards every
// other holder's data. Created once and never discarded.
class AuthNotifier final : public StateNotifier<AuthState>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AuthNotifier)

public:
    // Starts the stored-session check without waiting for it.
    AuthNotifier(AuthService auth, ApiService api);

    QCoro::Task<void> login(QString email, QString password);
    QCoro::Task<void> registerAccount(QString name, QString email, QString username, QString password);
    QCoro::Task<AuthResult> googleLogin(QString idToken);
    QCoro::Task<AuthResult> verifyTwoFactor(QString code);
    void cancelTwoFactor();
    QCoro::Task<void> logout();
    void authenticateWithToken(const QString &token);

    static QString noChallengeMessage() { return QStringLiteral("No active challenge. Please sign in again."); }
    // The error of the unauthenticated record published when the stored
    // session could not be read in time.
    static QString keyringSilentMessage()
    {
        return QStringLiteral("The system keyring did not answer, so your saved sign-in could not be read. "
                              "Please sign in again.");
    }

    // How long the stored-session check waits for the credential store
    // before it counts as no session (15 s; tests shorten it). A keyring that
    // asks for its password meanwhile says so on the splash after about 2 s.
    static constexpr std::chrono::milliseconds defaultStoredSessionLimit{15000};
    static void setStoredSessionLimit(std::chrono::milliseconds limit);

private:
    using Settle = std::function<AuthState(const AuthResult &result)>;
    using Failed = std::function<AuthState(const QString &error)>;

    struct StoredSession
    {
        std::optional<QString> token;
        std::optional<QString> cacheKey;
    };

    static std::chrono::milliseconds &storedSessionLimit();
    static QCoro::Task<StoredSession> readStoredSession(AuthService auth, std::shared_ptr<bool> abandoned);
    // The offline cache's key, or nothing when it cannot be read.
    static QCoro::Task<std::optional<QString>> readCacheKey(AuthService auth);
    QCoro::Task<void> checkAuth();
    // The one shape of every sign-in call: publishes loading, sends the call
    // (`send` over a copy of `service`), then publishes what `settle` makes
    // of the result. A raise on the way (no connection, a result that claims
    // success without its values) publishes `failed` with its text. Hands
    // back the result, or a failure result with that text.
    template <typename Service, typename Send>
    QCoro::Task<AuthResult> signIn(Service service, Send send, Settle settle, Failed failed);
    // requires2fa (when the call may ask for it), authenticated or error for a
    // sign-in result; raises for a success without its challenge or token.
    static AuthState signInOutcome(const AuthResult &result, const std::optional<QString> &fallbackEmail,
                                   bool allowsSecondFactor);
    static AuthState failedSignIn(const QString &error);
    static QCoro::Task<AuthResult> noChallenge();

    AuthService m_auth;
    ApiService m_api;
};

extern const Provider<AuthNotifier> authProvider;

} // namespace quorvane
