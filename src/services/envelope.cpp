#include "services/envelope.h"

#include "models/json_readers.h"
#include "services/decode_error.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvane {

namespace {

using Json = nlohmann::json;

// Builds the answer's JSON as nlohmann's own parser would, with two
// differences: nesting past Envelope::maxDepth stops the parse, and the lists
// a ListSink asks for (under the top-level `data` object) are handed to it
// one element at a time and left empty in the tree. A long list is then never
// held as JSON: each element is read and dropped while the next is parsed.
class TreeBuilder
{
public:
    explicit TreeBuilder(ListSink *sink)
        : m_sink(sink)
    {
    }

    Json takeRoot() { return std::move(m_root); }

    bool null() { return value(Json(nullptr)); }
    bool boolean(bool flag) { return value(Json(flag)); }
    bool number_integer(Json::number_integer_t number) { return value(Json(number)); }
    bool number_unsigned(Json::number_unsigned_t number) { return value(Json(number)); }
    bool number_float(Json::number_float_t number, const std::string &) { return value(Json(number)); }
    bool string(std::string &text) { return value(Json(std::move(text))); }
    // JSON text carries no binary values.
    bool binary(Json::binary_t &) { return false; }

    bool start_object(std::size_t) { return open(Json::value_t::object); }
    bool start_array(std::size_t) { return open(Json::value_t::array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(std::string &name)
    {
        Json &object = *m_stack.back();
        const bool topLevel = m_stack.size() == 1;
        if (m_sink && topLevel && name == "data") {
            // A repeated "data" replaces the one before, lists and all.
            for (std::size_t list = 0; list < m_sink->listKeys().size(); ++list)
                m_sink->reset(list);
        }
        if (m_sink && m_stack.size() == 2 && m_stack.back() == m_data) {
            const auto &keys = m_sink->listKeys();
            const auto found = std::find(keys.begin(), keys.end(), std::string_view(name));
            if (found != keys.end()) {
                m_nextList = static_cast<int>(found - keys.begin());
                m_sink->reset(static_cast<std::size_t>(m_nextList));
            }
        }
        const bool isData = topLevel && name == "data";
        m_slot = &object[std::move(name)];
        if (isData)
            m_data = m_slot;
        return true;
    }

    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) { return false; }

private:
    // Where a value that starts now goes: the streamed list's element, the
    // array on top, the slot of the last key, or the root.
    Json *place(Json &&item)
    {
        if (m_stack.empty()) {
            m_root = std::move(item);
            return &m_root;
        }
        Json &parent = *m_stack.back();
        if (parent.is_array()) {
            auto &elements = parent.get_ref<Json::array_t &>();
            elements.push_back(std::move(item));
            return &elements.back();
        }
        *m_slot = std::move(item);
        return m_slot;
    }

    bool streamingElement() const { return m_list && !m_stack.empty() && m_stack.back() == m_list; }

    bool value(Json &&item)
    {
        m_nextList = -1;
        if (streamingElement()) {
            m_sink->element(static_cast<std::size_t>(m_listIndex), item);
            return true;
        }
        place(std::move(item));
        return true;
    }

    bool open(Json::value_t kind)
    {
        const int listIndex = std::exchange(m_nextList, -1);
        if (m_stack.size() >= static_cast<std::size_t>(Envelope::maxDepth))
            return false;
        if (streamingElement()) {
            m_element = Json(kind);
            m_stack.push_back(&m_element);
            return true;
        }
        Json *container = place(Json(kind));
        if (listIndex >= 0 && kind == Json::value_t::array) {
            m_list = container;
            m_listIndex = listIndex;
        }
        m_stack.push_back(container);
        return true;
    }

    bool close()
    {
        Json *closed = m_stack.back();
        m_stack.pop_back();
        if (closed == m_list) {
            m_sink->complete(static_cast<std::size_t>(m_listIndex));
            m_list = nullptr;
        } else if (closed == &m_element) {
            m_sink->element(static_cast<std::size_t>(m_listIndex), m_element);
            m_element = Json();
        }
        return true;
    }

    ListSink *m_sink;
    Json m_root;
    std::vector<Json *> m_stack;
    Json *m_slot = nullptr;
    // The top-level "data" value, once its key has come.
    Json *m_data = nullptr;
    // The sink's list whose key came last under `data`, until its value starts.
    int m_nextList = -1;
    // The list being streamed (left empty in the tree), and its sink index.
    Json *m_list = nullptr;
    int m_listIndex = -1;
    // The element of that list being built.
    Json m_element;
};

} // namespace

nlohmann::json Envelope::decode(const QByteArray &body, ListSink *sink)
{
    // A raw NUL is never part of JSON text; the parser would stop at it and
    // take what came before as the whole answer.
    if (std::memchr(body.constData(), '\0', static_cast<std::size_t>(body.size())))
        throw DecodeError(QStringLiteral("The server sent an unreadable response"));
    TreeBuilder builder(sink);
    if (!Json::sax_parse(body.cbegin(), body.cend(), &builder))
        throw DecodeError(QStringLiteral("The server sent an unreadable response"));
    Json envelope = builder.takeRoot();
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
