#pragma once

#include "fakes/fake_credential_store.h"
#include "models/read_error.h"
#include "services/api_exception.h"
#include "services/decode_error.h"
#include "services/timeout_error.h"
#include "services/transport_error.h"
#include "fakes/fake_preferences_store.h"
#include "services/api_service.h"
#include "services/auth_service.h"
#include "services/error_text.h"
#include "services/session_storage.h"
#include "support/scripted_http_server.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

namespace quorvane::testing {

namespace detail {

template<typename T>
QCoro::Task<void> captureOutcome(QCoro::Task<T> task, std::optional<T> *value, std::exception_ptr *error)
{
    try {
        value->emplace(co_await task);
    } catch (...) {
        *error = std::current_exception();
    }
}

inline QCoro::Task<void> captureOutcome(QCoro::Task<void> task, std::exception_ptr *error)
{
    try {
        co_await task;
    } catch (...) {
        *error = std::current_exception();
    }
}

} // namespace detail

// Runs a task to completion on a nested event loop and returns its result,
// raising what it raised. (QCoro 0.8's waitFor never returns when the task
// fails, so every test goes through this.)
template<typename T>
T await(QCoro::Task<T> task)
{
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        QCoro::waitFor(detail::captureOutcome(std::move(task), &error));
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> value;
        QCoro::waitFor(detail::captureOutcome(std::move(task), &value, &error));
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
}

// Runs a task to completion and returns what it raised, or nothing.
template<typename T>
std::exception_ptr failureOf(QCoro::Task<T> task)
{
    try {
        await(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

template<typename Error>
bool raised(const std::exception_ptr &failure)
{
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const Error &) {
        return true;
    } catch (...) {
        return false;
    }
}

// The kind of a failure, for tables: "none", "api", "transport", "timeout",
// "decode", "read" or "other".
inline QString failureKind(const std::exception_ptr &failure)
{
    if (!failure)
        return QStringLiteral("none");
    if (raised<ApiException>(failure))
        return QStringLiteral("api");
    if (raised<TransportError>(failure))
        return QStringLiteral("transport");
    if (raised<TimeoutError>(failure))
        return QStringLiteral("timeout");
    if (raised<DecodeError>(failure))
        return QStringLiteral("decode");
    if (raised<ReadError>(failure))
        return QStringLiteral("read");
    return QStringLiteral("other");
}

// A session over in-memory stores and a scripted local backend, with short
// time limits so that time-outs are tested without waiting 20 seconds.
struct BackendHarness
{
    FakeCredentialStore credentials;
    FakePreferencesStore preferences;
    ScriptedHttpServer server;

    BackendConfig config() const
    {
        BackendConfig config;
        config.endpoint = server.endpoint();
        config.actionTimeout = std::chrono::milliseconds(1500);
        config.uploadTimeout = std::chrono::milliseconds(1500);
        config.signInTimeout = std::chrono::milliseconds(1500);
        return config;
    }
    SessionStorage storage() { return SessionStorage(credentials, preferences); }
    AuthService auth(std::optional<BackendConfig> custom = std::nullopt)
    {
        return AuthService(storage(), custom ? *custom : config());
    }
    ApiService api(std::optional<BackendConfig> custom = std::nullopt) { return ApiService(auth(custom)); }
    void signIn(const QString &token = QStringLiteral("tok-123")) { credentials.setValue(SessionStorage::tokenKey(), token); }
};

} // namespace quorvane::testing
