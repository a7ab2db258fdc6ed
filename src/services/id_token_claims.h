#pragma once

#include <QString>

#include <optional>

namespace quorvane {

// Reads claims from the payload of an OpenID Connect identity token (a JWT:
// three base64url parts joined by dots). Nothing is verified here: the
// signature is the backend's business. The client only needs to know whether
// a token was issued for the sign-in it started.
class IdTokenClaims final
{
public:
    // The `nonce` claim as text, or nothing when the token is not a JWT, its
    // payload is not a JSON object, or the claim is missing or not text.
    static std::optional<QString> nonce(const QString &token);
};

} // namespace quorvane
