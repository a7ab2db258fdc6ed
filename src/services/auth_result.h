#pragma once

#include <QString>

#include <optional>

namespace quorvane {

// What a sign-in-family operation answers. Each optional stands for one key of
// the result map that is present only in some outcomes:
//   success      always
//   error        when success is false
//   token, name  on success without a second-factor challenge
//   require2fa   true when the backend asks for a second factor (else absent)
//   challenge    with require2fa
//   email        with require2fa, and on every Google success
//   isNewUser    on a Google success without a challenge
//   dataMessage  `data.message`, on forgotPassword success only
struct AuthResult
{
    bool success = false;
    std::optional<QString> error;
    std::optional<QString> token;
    std::optional<QString> name;
    bool require2fa = false;
    std::optional<QString> challenge;
    std::optional<QString> email;
    std::optional<bool> isNewUser;
    std::optional<QString> dataMessage;

    static AuthResult failure(QString error)
    {
        AuthResult result;
        result.error = std::move(error);
        return result;
    }

    bool operator==(const AuthResult &other) const = default;
};

} // namespace quorvane
