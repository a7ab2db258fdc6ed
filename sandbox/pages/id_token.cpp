/*
 * Makes and checks JWT-shaped identity tokens. sign base64url-encodes a fixed header and the
 * payload, joins them with a dot, and appends the base64url HMAC-SHA256 of that text under the
 * run's secret. verify redoes the HMAC over the first two parts and compares it with the third. It
 * then decodes the payload and requires an object with an integer exp not yet past and string
 * email and nonce. A failure reason goes to why when why is given.
 */
#include "sandbox/pages/id_token.h"

#include "sandbox/state/json_util.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace quorvane::sandbox {

namespace {

std::string signature(const std::string &signingInput, const std::string &secret)
{
    const QByteArray mac = QMessageAuthenticationCode::hash(
        QByteArray(signingInput.data(), static_cast<qsizetype>(signingInput.size())),
        QByteArray(secret.data(), static_cast<qsizetype>(secret.size())), QCryptographicHash::Sha256);
    return util::base64Url(mac.toStdString());
}

} // namespace

std::string IdToken::sign(const nlohmann::json &payload, const std::string &secret)
{
    const nlohmann::json header = {{"alg", "HS256"}, {"kid", "quorvane-sandbox"}, {"typ", "JWT"}};
    const std::string input = util::base64Url(header.dump()) + "." + util::base64Url(payload.dump());
    return input + "." + signature(input, secret);
}

std::optional<nlohmann::json> IdToken::verify(const std::string &token, const std::string &secret, std::string *why)
{
    const auto fail = [why](const char *reason) -> std::optional<nlohmann::json> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    const size_t first = token.find('.');
    const size_t second = first == std::string::npos ? first : token.find('.', first + 1);
    // A token must have exactly two dots. Two parts or four parts both count as malformed.
    if (first == std::string::npos || second == std::string::npos || token.find('.', second + 1) != std::string::npos)
        return fail("malformed");
    const std::string input = token.substr(0, second);
    // The signature is checked before the payload is decoded, so unsigned content is never parsed.
    // The header is never read; only the signature covers it.
    if (signature(input, secret) != token.substr(second + 1))
        return fail("bad signature");
    const auto payloadText = util::fromBase64Url(token.substr(first + 1, second - first - 1));
    if (!payloadText)
        return fail("malformed");
    // Parsing without exceptions marks bad JSON as discarded instead of throwing.
    nlohmann::json payload = nlohmann::json::parse(*payloadText, nullptr, false);
    if (payload.is_discarded() || !payload.is_object())
        return fail("malformed");
    // A token whose exp equals the current second is still accepted, because only a strictly
    // earlier exp fails.
    if (!payload.contains("exp") || !payload["exp"].is_number_integer() || payload["exp"].get<std::int64_t>() < util::now())
        return fail("too old");
    if (!payload.contains("email") || !payload["email"].is_string() || !payload.contains("nonce") || !payload["nonce"].is_string())
        return fail("incomplete");
    return payload;
}

} // namespace quorvane::sandbox
