#include "models/activity_event.h"

#include "models/json_readers.h"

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

} // namespace quorvane
