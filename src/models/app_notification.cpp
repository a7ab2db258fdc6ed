/*
 * Converts one notification between JSON and AppNotification. fromJson accepts alternative key
 * names, tried in the order listed: notification_id, body, created_at or date, and read. toJson
 * writes only the first name of each, with the type as its key string from notificationTypeKey and
 * the timestamp as UTC ISO text with milliseconds.
 */
#include "models/app_notification.h"

#include "models/json_readers.h"

#include <nlohmann/json.hpp>

namespace quorvane {

using namespace readers;

AppNotification::AppNotification(qint64 id, NotificationType type, QString title, QString message,
                                 QDateTime timestamp, bool isRead)
    : m_id(id)
    , m_type(type)
    , m_title(std::move(title))
    , m_message(std::move(message))
    , m_timestamp(std::move(timestamp))
    , m_isRead(isRead)
{
}

AppNotification AppNotification::fromJson(const nlohmann::json &object)
{
    // The id, type and read flag go through toInt, parseType and parseBool, which decide how
    // missing or odd values read; the title and message go through text().
    return AppNotification(toInt(lookup(object, {"id", "notification_id"})),
                           parseType(lookup(object, "type")),
                           text(object, {"title"}),
                           text(object, {"message", "body"}),
                           parseDateUtc(lookup(object, {"timestamp", "created_at", "date"})),
                           parseBool(lookup(object, {"is_read", "read"})));
}

nlohmann::json AppNotification::toJson() const
{
    // The timestamp is written in UTC, so the cached text is the same in any local time zone.
    return nlohmann::json{{"id", m_id},
                          {"type", notificationTypeKey(m_type).toStdString()},
                          {"title", m_title.toStdString()},
                          {"message", m_message.toStdString()},
                          {"timestamp", m_timestamp.toUTC().toString(Qt::ISODateWithMs).toStdString()},
                          {"is_read", m_isRead}};
}

} // namespace quorvane
