#include "providers/password_notifier.h"

#include "providers/auth_provider.h"
#include "providers/offline_provider.h"
#include "providers/registry.h"
#include "providers/session_services.h"

#include <QPointer>

namespace quorvane {

PasswordNotifier::PasswordNotifier(ApiService api)
    : ChangeNotifier(std::move(api))
{
}

std::unique_ptr<PasswordNotifier> PasswordNotifier::create()
{
    return std::make_unique<PasswordNotifier>(apiServiceFor(Registry::instance().platform()));
}

QCoro::Task<void> PasswordNotifier::forgotPassword(QString email)
{
    if (busyCount() > 0)
        co_return;
    QPointer<PasswordNotifier> self(this);
    auto running = busy();
    publish(PasswordState{});
    auto sent = attemptValue(api(), [email = email.trimmed()](const ApiService &service) {
        return service.forgotPassword(email);
    });
    const Attempted<AuthResult> answer = co_await std::move(sent);
    if (!self)
        co_return;
    PasswordState next;
    if (!answer.succeeded())
        next.error = AuthService::connectionError();
    else if (answer.value->success)
        next.sent = true;
    else
        next.error = answer.value->error.value_or(requestFailed());
    publish(std::move(next));
}

QCoro::Task<bool> PasswordNotifier::changePassword(QString currentPassword, QString newPassword)
{
    if (busyCount() > 0)
        co_return false;
    // Nothing is sent while the backend is out of reach, nor kept to send later.
    if (std::optional<QString> held = OfflineNotifier::changesHeld()) {
        PasswordState refused;
        refused.error = std::move(held);
        publish(std::move(refused));
        co_return false;
    }
    QPointer<PasswordNotifier> self(this);
    auto running = busy();
    publish(PasswordState{});
    auto sent = attemptValue(api(), [currentPassword, newPassword](const ApiService &service) {
        return service.changePassword(currentPassword, newPassword);
    });
    const Attempted<AuthResult> answer = co_await std::move(sent);
    const bool changed = answer.succeeded() && answer.value->success && answer.value->token
                         && !answer.value->token->isEmpty();
    if (changed) {
        // The backend has moved the session to the new token and the service
        // has stored it, so the signed-in state follows even when the screen
        // was left during the request; a sign-out meanwhile stays a sign-out.
        AuthNotifier &auth = Registry::instance().read(authProvider);
        if (auth.state().status == AuthStatus::authenticated)
            auth.authenticateWithToken(*answer.value->token);
    }
    if (!self)
        co_return changed;
    PasswordState next;
    if (!answer.succeeded())
        next.error = AuthService::connectionError();
    else if (!changed)
        next.error = answer.value->error.value_or(QString()).isEmpty() ? changeFailed() : *answer.value->error;
    publish(std::move(next));
    co_return changed;
}

} // namespace quorvane
