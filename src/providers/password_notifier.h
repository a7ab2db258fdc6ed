#pragma once

#include "providers/change_notifier.h"
#include "services/api_service.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace quorvane {

struct PasswordState
{
    // A request is running.
    bool sending = false;
    // The last reset request succeeded.
    bool sent = false;
    // Why the last request failed.
    std::optional<QString> error;

    friend bool operator==(const PasswordState &, const PasswordState &) = default;
};

// The requests of the two password screens: a reset link e-mailed, and a
// password change, which moves the signed-in state to the token the backend
// issues with it. Each screen owns one (it is not in the registry), so its
// outcome is shown by that screen only.
//
// One request at a time: a request asked for while one runs is ignored, so
// five quick Enters send one.
class PasswordNotifier final : public ChangeNotifier<PasswordState>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PasswordNotifier)

public:
    explicit PasswordNotifier(ApiService api);
    // Over the running application's session.
    static std::unique_ptr<PasswordNotifier> create();

    // Asks for a reset link for `email` (trimmed). `sent` once the backend
    // accepted; otherwise `error` says why. Never raises.
    QCoro::Task<void> forgotPassword(QString email);
    // Changes the password (both exactly as typed). True once the backend
    // accepted: the signed-in state then carries the new token, even when
    // this holder is gone by then. Otherwise `error` says why. Never raises.
    QCoro::Task<bool> changePassword(QString currentPassword, QString newPassword);

    static QString requestFailed() { return QStringLiteral("Request failed"); }
    static QString changeFailed() { return QStringLiteral("Password change failed"); }

protected:
    void applyBusy(PasswordState &state, bool busy) const override { state.sending = busy; }
};

} // namespace quorvane
