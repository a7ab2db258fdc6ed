#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace quorvane::sandbox {

// The Google stand-in's identity tokens: JWT-shaped (base64url header, payload
// and signature joined by dots), signed with a secret of this sandbox run so
// that google_auth accepts only tokens the stand-in issued.
class IdToken final
{
public:
    static std::string sign(const nlohmann::json &payload, const std::string &secret);
    // The payload, or nothing (with the reason) when the token is not one of ours
    // or is no longer valid.
    static std::optional<nlohmann::json> verify(const std::string &token, const std::string &secret, std::string *why);
};

} // namespace quorvane::sandbox
