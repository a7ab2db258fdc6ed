/*
 * Implements the sign-in family and the stored session. Each public operation copies the service
 * into a static task, so nothing depends on the original object staying alive. signInPost sends a
 * form whose first field is the action, and postForData turns a refusal into a Refusal or returns
 * the reply's `data` object. Parsed tokens go through persistSession, which races the keyring
 * write against a timer and signs the backend session out again if the token cannot be kept.
 * settled turns every exception into an AuthResult, and failures are logged through one
 * process-wide sink.
 */
#include "services/auth_service.h"

#include "models/json_readers.h"
#include "models/message_error.h"
#include "models/read_error.h"
#include "services/diagnostics.h"
#include "services/envelope.h"
#include "services/error_text.h"
#include "services/form_fields.h"
#include "services/http_transport.h"
#include "services/off_thread.h"
#include "services/offline_cache.h"

#include <QSysInfo>

#include <algorithm>
#include <QTimer>

#include <coroutine>
#include <exception>
#include <memory>

#include <nlohmann/json.hpp>

namespace quorvane {

using namespace readers;
using Json = nlohmann::json;

namespace {

// A function-local static, so a single sink serves every AuthService; an empty function makes
// logFailure fall back to logLine.
std::function<void(const QString &)> &logSink()
{
    static std::function<void(const QString &)> sink;
    return sink;
}

// A value the reply must carry as text.
QString requiredText(const Json &object, std::string_view key)
{
    // A missing key and a value of any other JSON type (number, object, null) both end in the same
    // ReadError naming the key.
    const Json *value = lookup(object, key);
    if (!value || !value->is_string()) {
        throw ReadError(QStringLiteral("Unexpected response from server: \"%1\" is missing or not text")
                            .arg(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()))));
    }
    // get_ref reads the stored std::string in place before converting it from UTF-8.
    return fromUtf8(value->get_ref<const std::string &>());
}

// A token goes verbatim into a header line of every later request, so only
// printable ASCII without spaces is taken; anything else (a line break would
// let the answer add headers of its own) is a malformed answer.
QString requiredToken(const Json &data)
{
    QString token = requiredText(data, "token");
    // For example "abc def" is refused for its space and "abc\r\nX: y" for its line break, though
    // both are text.
    if (!AuthService::isAcceptableToken(token))
        throw ReadError(QStringLiteral("Unexpected response from server: the token is not plain text"));
    return token;
}

// A failure whose own text is what the user sees, unlike the failures on the
// way that all read as a connection error.
class ShownFailure : public MessageError
{
public:
    using MessageError::MessageError;
};

// The backend refused the action; its message says why.
class Refusal final : public ShownFailure
{
public:
    using ShownFailure::ShownFailure;
};

// The keyring could not take the session: refused, failed or no answer in time.
class KeyringError final : public ShownFailure
{
public:
    using ShownFailure::ShownFailure;
};

// One keyring write raced against its time limit. Whichever ends first
// settles it; a write that finishes after the limit is undone, so no token of
// an abandoned sign-in stays behind.
struct KeyringRace
{
    // Set once, by whichever of the write or the timer ends first; later settle calls return at
    // once, so the waiter is resumed at most once.
    bool settled = false;
    // Set only by the timer; the write coroutine reads it to decide whether to undo, and
    // persistSession reads it to pick its message.
    bool timedOut = false;
    std::exception_ptr error;
    // Stays null when the race settled before persistSession awaited it, because await_ready then
    // skips suspension.
    std::coroutine_handle<> waiter;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    void settle()
    {
        if (settled)
            return;
        settled = true;
        if (waiter) {
            // The resume goes through the event loop instead of happening inline, so
            // persistSession never continues inside the timer's timeout handler or inside the
            // write coroutine's own frame.
            QTimer::singleShot(0, [waiter = waiter, alive = std::weak_ptr<bool>(alive)] {
                // The waiter is resumed only while the race object still exists.
                if (!alive.expired())
                    waiter.resume();
            });
        }
    }
};

// Holds a plain pointer: GCC 12 destroys temporaries inside a co_await
// expression twice, which would release a shared pointer's count twice.
struct KeyringRaceSettled
{
    KeyringRace *race;
    // A write that settled before persistSession awaited lets it continue without suspending.
    bool await_ready() const noexcept { return race->settled; }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { race->waiter = waiter; }
    void await_resume() const noexcept {}
};

// The race, storage and token are held by value, so the write can outlive a persistSession that
// has already given up on it.
QCoro::Task<void> runKeyringWrite(std::shared_ptr<KeyringRace> race, SessionStorage storage, QString token)
{
    try {
        co_await storage.write(SessionStorage::tokenKey(), token);
    } catch (...) {
        // The write is never awaited by anyone, so its exception is kept here for persistSession
        // to inspect instead of being rethrown.
        race->error = std::current_exception();
    }
    // The token is undone only when it was actually written and the limit had already passed. For
    // example, the timer fires, persistSession throws KeyringError, and the write completes later:
    // its token is removed.
    if (race->timedOut && !race->error) {
        try {
            // Nobody waits for this removal, so its failure is swallowed.
            co_await storage.remove(SessionStorage::tokenKey());
        } catch (...) {
        }
    }
    // Settling comes after the undo; when the timer already settled the race, this call does
    // nothing.
    race->settle();
}

// On success `data` must be an object.
const Json &successData(const Json &envelope)
{
    // A `data` that is absent or of any type other than an object counts as a malformed reply.
    const Json *data = lookup(envelope, "data");
    if (!data || !data->is_object())
        throw ReadError(QStringLiteral("Unexpected response from server: no data"));
    return *data;
}

// The result of a sign-in that stored its session.
AuthResult signedIn(QString token, std::optional<QString> name)
{
    AuthResult result;
    result.success = true;
    result.token = std::move(token);
    result.name = std::move(name);
    return result;
}

// `data.user`: an object when present; absent or null reads as empty.
const Json &userObject(const Json &data)
{
    // A shared static empty object lets a reference be returned when `user` is absent; lookups in
    // it find nothing.
    static const Json empty = Json::object();
    const Json *user = lookup(data, "user");
    if (!user)
        return empty;
    if (!user->is_object())
        throw ReadError(QStringLiteral("Unexpected response from server: \"user\" is not an object"));
    return *user;
}

} // namespace

AuthService::AuthService(SessionStorage storage, BackendConfig config)
    : m_storage(std::move(storage))
    , m_config(std::move(config))
{
}

QCoro::Task<std::optional<QString>> AuthService::getToken() const
{
    // The storage's task is returned directly; no coroutine frame of this service is involved.
    return m_storage.read(SessionStorage::tokenKey());
}

QCoro::Task<std::optional<QString>> AuthService::getName() const
{
    return m_storage.read(SessionStorage::nameKey());
}

QCoro::Task<std::optional<QString>> AuthService::getEmail() const
{
    return m_storage.read(SessionStorage::emailKey());
}

QCoro::Task<std::optional<QString>> AuthService::getCacheKey() const
{
    return m_storage.read(OfflineCache::keyEntry());
}

QCoro::Task<void> AuthService::setCacheKey(QString key) const
{
    return m_storage.write(OfflineCache::keyEntry(), std::move(key));
}

QCoro::Task<bool> AuthService::isLoggedIn() const
{
    // The task gets a copy of the service, so it never refers to `this` after the caller's object
    // is gone.
    return isLoggedInTask(*this);
}

QCoro::Task<bool> AuthService::isLoggedInTask(AuthService self)
{
    const auto token = co_await self.getToken();
    // A stored but empty token counts as signed out.
    co_return token && !token->isEmpty();
}

QCoro::Task<void> AuthService::logout() const
{
    return logoutTask(*this);
}

QCoro::Task<void> AuthService::logoutTask(AuthService self)
{
    // The files first: they go even when the keyring then fails.
    OfflineCache::removeAll();
    // Logout is not wrapped in settled: if a removal throws, the exception reaches the caller and
    // the removals after it are skipped.
    co_await self.m_storage.remove(SessionStorage::tokenKey());
    co_await self.m_storage.remove(SessionStorage::nameKey());
    co_await self.m_storage.remove(SessionStorage::emailKey());
    co_await self.m_storage.remove(OfflineCache::keyEntry());
}

QString AuthService::deviceLabel()
{
    // For example, productType "macos" with version "14.4" gives "macos 14.4". A version of
    // "unknown" gives "macos", because the final trim drops the trailing space.
    QString name = QSysInfo::productType().trimmed();
    if (name.isEmpty() || name == QLatin1String("unknown"))
        return QStringLiteral("mobile");
    QString version = QSysInfo::productVersion().trimmed();
    if (version == QLatin1String("unknown"))
        version.clear();
    return QString(name + QLatin1Char(' ') + version).trimmed();
}

void AuthService::setLogSink(std::function<void(const QString &)> sink)
{
    logSink() = std::move(sink);
}

void AuthService::logFailure(const char *operation, const QString &errorText)
{
    // Only the error's own text and the trace: never the form that was sent.
    const QString line = QLatin1String("[Auth] ") + QLatin1String(operation) + QLatin1String(" failed: ")
        + errorText + QLatin1Char('\n') + currentStackTrace();
    // An empty std::function tests false, so clearing the sink sends lines to logLine.
    if (logSink())
        logSink()(line);
    else
        logLine(line);
}

QCoro::Task<AuthResult> AuthService::settled(QCoro::Task<AuthResult> attempt, const char *loggedAs)
{
    // ShownFailure is caught first so that its own text reaches the user. Any other std::exception
    // is logged only when loggedAs is set (login and googleAuth pass names) and then becomes
    // connectionError. Exceptions not derived from std::exception are not caught here.
    try {
        co_return co_await std::move(attempt);
    } catch (const ShownFailure &failure) {
        co_return AuthResult::failure(failure.message());
    } catch (const std::exception &error) {
        if (loggedAs)
            logFailure(loggedAs, errorText(error));
    }
    co_return AuthResult::failure(connectionError());
}

QCoro::Task<Json> AuthService::signInPost(BackendConfig config, QString action, FormFields fields,
                                          std::optional<QString> token)
{
    // The action always comes first in the form, ahead of the caller's fields.
    FormFields form;
    form.reserve(fields.size() + 1);
    form.append({QStringLiteral("action"), action});
    form += fields;
    const QByteArray body = co_await HttpTransport::postForm(config.endpoint, HttpTransport::encodeForm(form),
                                                             std::move(token), config.signInTimeout);
    auto decode = [body] { return Envelope::decode(body); };
    // The body is captured by value so the decoder may run on another thread. Decoding leaves the
    // calling thread only when the body exceeds offThreadAnswerBytes.
    co_return co_await runOffThreadIf(body.size() > offThreadAnswerBytes, std::move(decode));
}

QCoro::Task<Json> AuthService::postForData(BackendConfig config, QString action, QString refusedText,
                                           FormFields fields, std::optional<QString> token)
{
    const Json envelope = co_await signInPost(std::move(config), std::move(action), std::move(fields), std::move(token));
    // failureText falls back to refusedText when the envelope carries no message. Because Refusal
    // is a ShownFailure, that text is what the user sees.
    if (!Envelope::succeeded(envelope))
        throw Refusal(Envelope::failureText(envelope, refusedText));
    // The data object is copied out, since the envelope it lives in belongs to this frame.
    co_return successData(envelope);
}

QCoro::Task<void> AuthService::persistSession(SessionStorage storage, BackendConfig config, QString token,
                                              std::optional<QString> email, std::optional<QString> name)
{
    // Shared by the timer handler, the write coroutine and this frame; the pointer kept here keeps
    // the race alive while KeyringRaceSettled holds its plain pointer.
    auto race = std::make_shared<KeyringRace>();
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [race] {
        race->timedOut = true;
        race->settle();
    });
    // Only the token write is time-limited; the e-mail and name writes below have no deadline.
    limit.start(config.keyringTimeout);
    // Deliberately not awaited: its outcome comes back only through the race's fields.
    runKeyringWrite(race, storage, token);
    co_await KeyringRaceSettled{race.get()};
    limit.stop();
    *race->alive = false;
    // Both a timeout and a failed write end the backend session, but only the timeout gets the
    // message about unlocking the keyring.
    if (race->timedOut || race->error) {
        // The backend already opened a session for this sign-in; nothing here
        // will use it, so it is ended rather than left behind.
        signOutAbandoned(config, token);
        if (race->timedOut) {
            throw KeyringError(QStringLiteral("Could not save your sign-in to the system keyring: it did not "
                                              "answer in time. Unlock it and try again."));
        }
        throw KeyringError(keyringFailureText());
    }
    // These writes happen only once the token is stored; an empty e-mail or name is skipped, not
    // stored as empty.
    if (email && !email->isEmpty())
        co_await storage.write(SessionStorage::emailKey(), *email);
    if (name && !name->isEmpty())
        co_await storage.write(SessionStorage::nameKey(), *name);
}

QCoro::Task<void> AuthService::signOutAbandoned(BackendConfig config, QString token)
{
    try {
        co_await signInPost(config, actionName("logout"), {}, token);
    } catch (const std::exception &) {
        // Best effort: the session expires on the backend anyway.
    }
}

bool AuthService::isAcceptableToken(const QString &token)
{
    if (token.isEmpty())
        return false;
    // Only code units 0x21 through 0x7e pass. A tab, a space, or "é" (0xe9) each reject the whole
    // token.
    return std::all_of(token.cbegin(), token.cend(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7f; });
}

QCoro::Task<AuthResult> AuthService::login(QString email, QString password) const
{
    return settled(loginTask(*this, std::move(email), std::move(password)), "login");
}

QCoro::Task<AuthResult> AuthService::loginTask(AuthService self, QString email, QString password)
{
    FormFields fields = {{QStringLiteral("email"), email},
                         {QStringLiteral("password"), password},
                         {QStringLiteral("device"), deviceLabel()}};
    const Json data = co_await postForData(self.m_config, actionName("login"), QStringLiteral("Login failed"),
                                           std::move(fields), std::nullopt);
    // Only a reply that marks require_2fa as true takes this path. The challenge is then required,
    // no token is read or stored, and the typed e-mail is handed back with it.
    if (isLiteralTrue(lookup(data, "require_2fa"))) {
        AuthResult result;
        result.success = true;
        result.require2fa = true;
        result.challenge = requiredText(data, "challenge");
        result.email = email;
        co_return result;
    }
    const QString token = requiredToken(data);
    const Json &user = userObject(data);
    // Whenever `user` has a name key, that key decides the name; the top-level `name` is used only
    // when `user` lacks it.
    QString name = optionalText(user, {"name"}).value_or(QString());
    if (!lookup(user, "name"))
        name = text(data, {"name"});
    co_await persistSession(self.m_storage, self.m_config, token, email, name);
    co_return signedIn(token, name);
}

QCoro::Task<AuthResult> AuthService::registerAccount(QString name, QString email, QString username,
                                                     QString password) const
{
    // A nullptr tag means registration failures are never logged.
    return settled(registerTask(*this, std::move(name), std::move(email), std::move(username), std::move(password)), nullptr);
}

QCoro::Task<AuthResult> AuthService::registerTask(AuthService self, QString name, QString email, QString username,
                                                  QString password)
{
    FormFields fields = {{QStringLiteral("name"), name},
                         {QStringLiteral("email"), email},
                         {QStringLiteral("username"), username},
                         {QStringLiteral("password"), password}};
    const Json data = co_await postForData(self.m_config, actionName("register"), QStringLiteral("Registration failed"),
                                           std::move(fields), std::nullopt);
    const QString token = requiredToken(data);
    const QString replyName = text(data, {"name", "display_name", "user_name"});
    // Only the token goes through persistSession here; the e-mail and name are written separately
    // below.
    co_await persistSession(self.m_storage, self.m_config, token, std::nullopt, std::nullopt);
    // The typed address is stored even when empty: registration always names the account.
    co_await self.m_storage.write(SessionStorage::emailKey(), email);
    // Storage falls back to the typed name, but the result carries only the reply's name. For
    // example, with no name in the reply and "Ana" typed, "Ana" is stored while result.name is
    // empty.
    const QString storedName = replyName.isEmpty() ? name : replyName;
    if (!storedName.isEmpty())
        co_await self.m_storage.write(SessionStorage::nameKey(), storedName);
    co_return signedIn(token, replyName);
}

AuthResult AuthService::interpretGoogleData(const Json &data)
{
    AuthResult result;
    result.success = true;
    if (isLiteralTrue(lookup(data, "require_2fa"))) {
        result.require2fa = true;
        result.challenge = requiredText(data, "challenge");
        // On the challenge path the address comes from data.email, not from `user`.
        result.email = text(data, {"email"});
        return result;
    }
    result.token = requiredToken(data);
    const Json &user = userObject(data);
    result.name = lookup(user, "name") ? text(user, {"name"}) : text(data, {"name"});
    result.email = text(user, {"email"});
    const Json *isNew = lookup(data, "is_new_user");
    // isNewUser is always set. It is true for a literal true, integer 1, unsigned 1 or the string
    // "1", and false otherwise, including when the key is absent or holds the string "true".
    result.isNewUser = isLiteralTrue(isNew) || (isNew && isNew->is_number_integer() && isNew->get<std::int64_t>() == 1)
        || (isNew && isNew->is_number_unsigned() && isNew->get<std::uint64_t>() == 1)
        || (isNew && isNew->is_string() && isNew->get_ref<const std::string &>() == "1");
    return result;
}

QCoro::Task<AuthResult> AuthService::googleAuth(QString idToken) const
{
    return settled(googleAuthTask(*this, std::move(idToken)), "googleAuth");
}

QCoro::Task<AuthResult> AuthService::googleAuthTask(AuthService self, QString idToken)
{
    FormFields fields = {{QStringLiteral("id_token"), idToken},
                         {QStringLiteral("device"), deviceLabel()}};
    const Json data = co_await postForData(self.m_config, actionName("google_auth"),
                                           QStringLiteral("Google authentication failed"), std::move(fields), std::nullopt);
    AuthResult result = interpretGoogleData(data);
    // Only the token path stores a session; a challenge result is returned with nothing written.
    if (result.success && result.token)
        co_await persistSession(self.m_storage, self.m_config, *result.token, result.email, result.name);
    co_return result;
}

QCoro::Task<AuthResult> AuthService::verifyTwoFactor(QString challenge, QString code,
                                                     std::optional<QString> email) const
{
    return settled(verifyTwoFactorTask(*this, std::move(challenge), std::move(code), std::move(email)), nullptr);
}

QCoro::Task<AuthResult> AuthService::verifyTwoFactorTask(AuthService self, QString challenge, QString code,
                                                         std::optional<QString> email)
{
    FormFields fields = {{QStringLiteral("challenge"), challenge},
                         {QStringLiteral("code"), code},
                         {QStringLiteral("device"), deviceLabel()}};
    const Json data = co_await postForData(self.m_config, actionName("2fa_verify"), QStringLiteral("Verification failed"),
                                           std::move(fields), std::nullopt);
    const QString token = requiredToken(data);
    const Json &user = userObject(data);
    const QString name = text(user, {"name"});
    // A given but empty e-mail still wins over user.email, and persistSession then stores no
    // e-mail at all.
    const QString storedEmail = email ? *email : text(user, {"email"});
    co_await persistSession(self.m_storage, self.m_config, token, storedEmail, name);
    co_return signedIn(token, name);
}

QCoro::Task<AuthResult> AuthService::forgotPassword(QString email) const
{
    return settled(forgotPasswordTask(*this, std::move(email)), nullptr);
}

QCoro::Task<AuthResult> AuthService::forgotPasswordTask(AuthService self, QString email)
{
    FormFields fields = {{QStringLiteral("email"), email}};
    const Json data = co_await postForData(self.m_config, actionName("forgot_password"), QStringLiteral("Request failed"),
                                           std::move(fields), std::nullopt);
    AuthResult result;
    result.success = true;
    // When the reply gives no message, "Reset link sent" is used, and capMessage is applied either
    // way.
    result.dataMessage = Envelope::capMessage(text(data, {"message"}, QStringLiteral("Reset link sent")));
    co_return result;
}

QCoro::Task<AuthResult> AuthService::changePassword(QString currentPassword, QString newPassword) const
{
    return settled(changePasswordTask(*this, std::move(currentPassword), std::move(newPassword)), nullptr);
}

QCoro::Task<AuthResult> AuthService::changePasswordTask(AuthService self, QString currentPassword,
                                                        QString newPassword)
{
    // This guard is held for the whole task, from before the old token is read until after the new
    // one is stored.
    const SessionStorage::TokenReplacement replacing;
    const auto stored = co_await self.getToken();
    // Without a stored token the task returns a failure without posting anything.
    if (!stored || stored->isEmpty())
        co_return AuthResult::failure(QStringLiteral("Not authenticated"));
    FormFields fields = {{QStringLiteral("current_password"), currentPassword},
                         {QStringLiteral("new_password"), newPassword}};
    const Json data = co_await postForData(self.m_config, actionName("change_password"),
                                           QStringLiteral("Password change failed"), std::move(fields), stored);
    const QString token = requiredToken(data);
    // Only the token is replaced; the stored e-mail and name stay as they were.
    co_await persistSession(self.m_storage, self.m_config, token, std::nullopt, std::nullopt);
    co_return signedIn(token, std::nullopt);
}

} // namespace quorvane
