#pragma once

#include "models/json_readers.h"
#include "models/read_error.h"

#include <QList>

namespace quorvane {

// Whether a record list that the answer does not carry is an error or empty.
enum class ListPresence { Required, Optional };

// Reads the list under the first present key: a JSON array whose every
// element is an object, each read by T::fromJson, in order. An absent (or
// null) list is empty when Optional and a ReadError when Required.
template<typename T>
QList<T> readRecordList(const nlohmann::json &data, readers::Keys keys, ListPresence presence)
{
    const nlohmann::json *list = readers::lookup(data, keys);
    const auto name = [&keys] {
        const std::string_view first = *keys.begin();
        return QString::fromUtf8(first.data(), static_cast<qsizetype>(first.size()));
    };
    if (!list) {
        if (presence == ListPresence::Optional)
            return {};
        throw ReadError(QStringLiteral("Unexpected response from server: \"%1\" is missing").arg(name()));
    }
    if (!list->is_array())
        throw ReadError(QStringLiteral("Unexpected response from server: \"%1\" is not a list").arg(name()));
    QList<T> records;
    records.reserve(static_cast<qsizetype>(list->size()));
    for (const nlohmann::json &element : *list) {
        if (!element.is_object())
            throw ReadError(QStringLiteral("Unexpected response from server: an entry of \"%1\" is not an object").arg(name()));
        records.append(T::fromJson(element));
    }
    return records;
}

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
