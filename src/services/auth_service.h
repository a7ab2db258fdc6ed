#pragma once

#include "services/auth_result.h"
#include "services/backend_config.h"
#include "services/form_fields.h"
#include "services/session_storage.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>

namespace quorvane {

// Creates, reads and ends the session. The sign-in family (log in, register,
// Google sign-in, two-factor verification, password reset and change) posts
// to the backend and answers with an AuthResult; none of them ever raises.
//
// A cheap value: copies share the stored session. Running operations keep
// their own copy, so an AuthService may be destroyed while they run.
class AuthService final
{
public:
    // The text shown for every failure on the way (no connection, time-out,
    // unreadable or incomplete answer, storage failure).
    static QString connectionError() { return QStringLiteral("Connection error. Please try again."); }
    // The text shown when the system keyring refuses or fails to store the session.
    static QString keyringFailureText() { return QStringLiteral("Could not save your sign-in to the system keyring"); }

    // A token is taken only when it is non-empty printable ASCII without
    // spaces: it is sent verbatim in a header line.
    static bool isAcceptableToken(const QString &token);

    explicit AuthService(SessionStorage storage, BackendConfig config = BackendConfig::fromBuildSettings());

    QCoro::Task<std::optional<QString>> getToken() const;
    QCoro::Task<std::optional<QString>> getName() const;
    QCoro::Task<std::optional<QString>> getEmail() const;
    // A token is stored and is not empty.
    QCoro::Task<bool> isLoggedIn() const;
    // The offline cache's key (base64), kept beside the token.
    QCoro::Task<std::optional<QString>> getCacheKey() const;
    QCoro::Task<void> setCacheKey(QString key) const;
    // Deletes the offline cache files, then removes the token, the name, the
    // e-mail and the cache's key; sends nothing.
    QCoro::Task<void> logout() const;

    QCoro::Task<AuthResult> login(QString email, QString password) const;
    // `register` in the backend's vocabulary.
    QCoro::Task<AuthResult> registerAccount(QString name, QString email, QString username, QString password) const;
    QCoro::Task<AuthResult> googleAuth(QString idToken) const;
    // `email` is the address the challenge belongs to; when not given at all
    // the reply's `user.email` is stored instead.
    QCoro::Task<AuthResult> verifyTwoFactor(QString challenge, QString code,
                                            std::optional<QString> email = std::nullopt) const;
    QCoro::Task<AuthResult> forgotPassword(QString email) const;
    QCoro::Task<AuthResult> changePassword(QString currentPassword, QString newPassword) const;

    const SessionStorage &storage() const { return m_storage; }
    const BackendConfig &config() const { return m_config; }

    // The text sent as `device`: the operating system's name and version
    // ("macos 14.4"), or "mobile" when the platform cannot tell.
    static QString deviceLabel();

    // Where the "[Auth] ... failed" diagnostics go (standard output unless
    // replaced, e.g. by a test). Passing nullptr restores standard output.
    static void setLogSink(std::function<void(const QString &)> sink);

private:
    static QCoro::Task<AuthResult> loginTask(AuthService self, QString email, QString password);
    static QCoro::Task<AuthResult> registerTask(AuthService self, QString name, QString email, QString username,
                                                QString password);
    static QCoro::Task<AuthResult> googleAuthTask(AuthService self, QString idToken);
    static QCoro::Task<AuthResult> verifyTwoFactorTask(AuthService self, QString challenge, QString code,
                                                       std::optional<QString> email);
    static QCoro::Task<AuthResult> forgotPasswordTask(AuthService self, QString email);
    static QCoro::Task<AuthResult> changePasswordTask(AuthService self, QString currentPassword,
                                                      QString newPassword);
    static QCoro::Task<bool> isLoggedInTask(AuthService self);
    static QCoro::Task<void> logoutTask(AuthService self);

    // How every sign-in-family operation ends: a refusal gives the backend's
    // message, a keyring that did not take the session says so; any other
    // failure on the way (no connection, time-out, unreadable or incomplete
    // answer) reads as connectionError, logged under `loggedAs` when given.
    static QCoro::Task<AuthResult> settled(QCoro::Task<AuthResult> attempt, const char *loggedAs);
    // Posts one sign-in-family action and hands back the answer's `data`
    // object; a refusal ends the operation with the backend's message, or
    // `refusedText` when it gives none.
    static QCoro::Task<nlohmann::json> postForData(BackendConfig config, QString action, QString refusedText,
                                                   FormFields fields, std::optional<QString> token);
    // Posts one sign-in-family action and returns the decoded envelope.
    static QCoro::Task<nlohmann::json> signInPost(BackendConfig config, QString action, FormFields fields,
                                                  std::optional<QString> token);
    // Writes the token (within config.keyringTimeout), then the e-mail and
    // the name when given and not empty. When the token cannot be stored the
    // backend session is signed out again and a KeyringError says why.
    static QCoro::Task<void> persistSession(SessionStorage storage, BackendConfig config, QString token,
                                            std::optional<QString> email, std::optional<QString> name);
    // Posts the logout action for a session nothing will use; ignores the outcome.
    static QCoro::Task<void> signOutAbandoned(BackendConfig config, QString token);
    static AuthResult interpretGoogleData(const nlohmann::json &data);
    static void logFailure(const char *operation, const QString &errorText);

    SessionStorage m_storage;
    BackendConfig m_config;
};

} // namespace quorvane
