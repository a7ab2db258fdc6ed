/*
 * Builds an ActivityEvent from a feed entry, trying alternative keys in order for the description
 * and timestamp. It writes the event back with the timestamp as UTC ISO text with milliseconds and
 * the amount as money::formatCents text.
 */
#include "models/activity_event.h"

#include "models/json_readers.h"
#include "models/money.h"

#include <nlohmann/json.hpp>

namespace quorvane {

using namespace readers;

ActivityEvent::ActivityEvent(QString type, QString description, QDateTime timestamp, qint64 amountCents)
    : m_type(std::move(type))
    , m_description(std::move(description))
    , m_timestamp(std::move(timestamp))
    , m_amountCents(amountCents)
{
}

ActivityEvent ActivityEvent::fromJson(const nlohmann::json &object)
{
    return ActivityEvent(text(object, {"type"}),
                         text(object, {"description", "message"}),
                         parseDateUtc(lookup(object, {"timestamp", "date", "created_at"})),
                         toCents(lookup(object, "amount")).value_or(0));
}

nlohmann::json ActivityEvent::toJson() const
{
    return nlohmann::json{{"type", m_type.toStdString()},
                          {"description", m_description.toStdString()},
                          {"timestamp", m_timestamp.toUTC().toString(Qt::ISODateWithMs).toStdString()},
                          {"amount", money::formatCents(m_amountCents).toStdString()}};
}

} // namespace quorvane
