#include "services/envelope.h"

#include "models/json_readers.h"
#include "services/decode_error.h"

#include <QTextBoundaryFinder>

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
            return messageText(*message);
    }
    return fallback;
}

QString Envelope::messageText(const nlohmann::json &message)
{
    if (!message.is_string())
        return capMessage(readers::textForm(message));
    // Only the start of a long text is converted: a UTF-8 character is at
    // most four bytes, and the few more leave room for a boundary search.
    const std::string &bytes = message.get_ref<const std::string &>();
    const std::size_t keep = static_cast<std::size_t>(maxMessageLength) * 4 + 64;
    if (bytes.size() <= keep)
        return capMessage(readers::fromUtf8(bytes));
    return capMessage(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(keep)));
}

QString Envelope::capMessage(const QString &text)
{
    if (text.size() <= maxMessageLength)
        return text;
    // Look at a little more than is kept, so the boundary search never reads
    // the whole (possibly huge) text, then cut at the last grapheme boundary
    // that leaves room for the ellipsis.
    const QString head = text.left(maxMessageLength + 16);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head);
    finder.setPosition(maxMessageLength - 1);
    qsizetype cut = finder.isAtBoundary() ? finder.position() : finder.toPreviousBoundary();
    if (cut <= 0)
        cut = maxMessageLength - 1;
    return head.left(cut).trimmed() + QChar(0x2026);
}

} // namespace quorvane
