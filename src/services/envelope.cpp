#include "services/envelope.h"

#include "models/json_readers.h"
#include "services/decode_error.h"

namespace quorvane {

namespace {

// True when the body nests deeper than the limit or holds a raw NUL.
bool unacceptable(const QByteArray &body)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : body) {
        // A raw NUL is never part of JSON text; the parser would stop at it
        // and take what came before as the whole answer.
        if (c == '\0')
            return true;
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > Envelope::maxDepth)
                return true;
            break;
        case ']':
        case '}':
            --depth;
            break;
        default:
            break;
        }
    }
    return false;
}

} // namespace

nlohmann::json Envelope::decode(const QByteArray &body)
{
    if (unacceptable(body))
        throw DecodeError(QStringLiteral("The server sent an unreadable response"));
    nlohmann::json envelope = nlohmann::json::parse(body.cbegin(), body.cend(), nullptr, false);
    if (envelope.is_discarded())
        throw DecodeError(QStringLiteral("The server sent an unreadable response"));
    if (!envelope.is_object())
        throw DecodeError(QStringLiteral("The server sent an unreadable response (not an object)"));
    return envelope;
}

bool Envelope::succeeded(const nlohmann::json &envelope)
{
    return readers::isLiteralTrue(readers::lookup(envelope, "success"));
}

nlohmann::json Envelope::takeData(nlohmann::json &&envelope)
{
    const auto it = envelope.find("data");
    if (it == envelope.end() || !it->is_object())
        return nlohmann::json::object();
    return std::move(*it);
}

QString Envelope::failureText(const nlohmann::json &envelope, const QString &fallback)
{
    const nlohmann::json *data = readers::lookup(envelope, "data");
    if (data && data->is_object()) {
        if (const nlohmann::json *message = readers::lookup(*data, "message"))
            return readers::textForm(*message);
    }
    return fallback;
}

} // namespace quorvane
