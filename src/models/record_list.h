#pragma once

#include "models/json_readers.h"
#include "models/read_error.h"

#include <QList>

#include <exception>
#include <string_view>
#include <vector>

namespace quorvane {

// Whether a record list that the answer does not carry is an error or empty.
enum class ListPresence { Required, Optional };

namespace detail {

inline QString firstKeyName(std::string_view first)
{
    return QString::fromUtf8(first.data(), static_cast<qsizetype>(first.size()));
}

// One entry of the list named `name`: an object, read by T::fromJson.
template<typename T>
T readEntry(const nlohmann::json &element, const QString &name)
{
    if (!element.is_object())
        throw ReadError(QStringLiteral("Unexpected response from server: an entry of \"%1\" is not an object").arg(name));
    return T::fromJson(element);
}

// The elements of a JSON array, each read by T::fromJson, in order.
template<typename T>
QList<T> readElements(const nlohmann::json &list, const QString &name)
{
    QList<T> records;
    records.reserve(static_cast<qsizetype>(list.size()));
    for (const nlohmann::json &element : list)
        records.append(readEntry<T>(element, name));
    return records;
}

// Finds the list as readRecordList does: the first of `keys` present and not
// null; absent is empty or an error by `presence`, anything but an array an error.
template<typename Keys>
const nlohmann::json *findList(const nlohmann::json &data, const Keys &keys, ListPresence presence,
                               std::size_t *chosen)
{
    std::size_t index = 0;
    for (const std::string_view key : keys) {
        if (const nlohmann::json *list = readers::lookup(data, key)) {
            if (!list->is_array())
                throw ReadError(QStringLiteral("Unexpected response from server: \"%1\" is not a list")
                                    .arg(firstKeyName(*keys.begin())));
            *chosen = index;
            return list;
        }
        ++index;
    }
    if (presence == ListPresence::Optional)
        return nullptr;
    throw ReadError(
        QStringLiteral("Unexpected response from server: \"%1\" is missing").arg(firstKeyName(*keys.begin())));
}

} // namespace detail

// Reads the list under the first present key: a JSON array whose every
// element is an object, each read by T::fromJson, in order. An absent (or
// null) list is empty when Optional and a ReadError when Required.
template<typename T>
QList<T> readRecordList(const nlohmann::json &data, readers::Keys keys, ListPresence presence)
{
    std::size_t chosen = 0;
    const nlohmann::json *list = detail::findList(data, keys, presence, &chosen);
    return list ? detail::readElements<T>(*list, detail::firstKeyName(*keys.begin())) : QList<T>();
}

// Takes, while an answer is parsed, the lists under some keys of its `data`
// one element at a time, so that a long list is never held as JSON.
class ListSink
{
public:
    virtual ~ListSink() = default;
    // The keys under `data` whose lists are handed over.
    virtual const std::vector<std::string_view> &listKeys() const = 0;
    // data.<listKeys()[list]> was given a value: what came for it before no longer counts.
    virtual void reset(std::size_t list) = 0;
    // The next element of that list (an array), in order.
    virtual void element(std::size_t list, const nlohmann::json &element) = 0;
    // That list has ended.
    virtual void complete(std::size_t list) = 0;
};

// readRecordList for an answer read through a ListSink: each element is read
// into a record as soon as it is parsed. What readRecordList would raise is
// kept and raised by take(), so a refusal or an unreadable answer found later
// in the parse still comes first, as it does when the tree is read whole.
template<typename T>
class RecordListReader final : public ListSink
{
public:
    // `keys` name the list as for readRecordList (string literals: only views are kept).
    RecordListReader(std::vector<std::string_view> keys, ListPresence presence)
        : m_keys(std::move(keys))
        , m_presence(presence)
        , m_lists(m_keys.size())
    {
    }

    const std::vector<std::string_view> &listKeys() const override { return m_keys; }

    void reset(std::size_t list) override { m_lists[list] = Streamed{}; }

    void element(std::size_t list, const nlohmann::json &element) override
    {
        Streamed &streamed = m_lists[list];
        // Only the first fault is raised, as readRecordList stops at it.
        if (streamed.failure)
            return;
        try {
            streamed.records.append(detail::readEntry<T>(element, detail::firstKeyName(m_keys.front())));
        } catch (...) {
            streamed.failure = std::current_exception();
        }
    }

    void complete(std::size_t list) override { m_lists[list].complete = true; }

    // The records readRecordList would read from `data`, the tree decoded
    // with this sink (its streamed lists left empty). Call once.
    QList<T> take(const nlohmann::json &data)
    {
        std::size_t chosen = 0;
        const nlohmann::json *list = detail::findList(data, m_keys, m_presence, &chosen);
        if (!list)
            return {};
        Streamed &streamed = m_lists[chosen];
        // A list that did not come through the sink is still whole in the tree.
        if (!streamed.complete)
            return detail::readElements<T>(*list, detail::firstKeyName(m_keys.front()));
        if (streamed.failure)
            std::rethrow_exception(streamed.failure);
        return std::move(streamed.records);
    }

private:
    struct Streamed
    {
        QList<T> records;
        std::exception_ptr failure;
        bool complete = false;
    };

    std::vector<std::string_view> m_keys;
    ListPresence m_presence;
    std::vector<Streamed> m_lists;
};

// The object under the first present key, else the object itself; it must
// be an object.
inline const nlohmann::json &objectOrSelf(const nlohmann::json &data, readers::Keys keys)
{
    const nlohmann::json *inner = readers::lookup(data, keys);
    const nlohmann::json &chosen = inner ? *inner : data;
    if (!chosen.is_object())
        throw ReadError(QStringLiteral("Unexpected response from server: a record is not an object"));
    return chosen;
}

} // namespace quorvane
