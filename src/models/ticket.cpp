/*
 * Converts Ticket between the backend's JSON and the offline cache's form. fromJson accepts
 * several key spellings per field and lets the last-activity time fall back to created_at. toJson
 * writes the status as one of three fixed strings and both times as ISO text with milliseconds.
 */
#include "models/ticket.h"

#include "models/json_readers.h"

#include <nlohmann/json.hpp>

namespace quorvane {

using namespace readers;

Ticket::Ticket(qint64 id, QString subject, TicketStatus status, QDateTime createdAt, QDateTime updatedAt)
    : m_id(id)
    , m_subject(std::move(subject))
    , m_status(status)
    , m_createdAt(std::move(createdAt))
    , m_updatedAt(std::move(updatedAt))
{
}

Ticket Ticket::fromJson(const nlohmann::json &object)
{
    return Ticket(toInt(lookup(object, {"id", "ticket_id"})),
                  text(object, {"subject", "title"}),
                  parseTicketStatus(lookup(object, "status")),
                  parseDateLocal(lookup(object, {"created_at", "date_created"})),
                  // Last activity falls back to the creation time, but only under created_at.
                  parseDateLocal(lookup(object, {"updated_at", "last_updated", "created_at"})));
}

nlohmann::json Ticket::toJson() const
{
    // Every status other than adminReply and closed is written as "open".
    const char *status = m_status == TicketStatus::adminReply ? "admin_reply"
                       : m_status == TicketStatus::closed     ? "closed"
                                                              : "open";
    // Times are converted to UTC before formatting, so the cached text does not depend on the
    // device's time zone.
    return nlohmann::json{{"id", m_id},
                          {"subject", m_subject.toStdString()},
                          {"status", status},
                          {"created_at", m_createdAt.toUTC().toString(Qt::ISODateWithMs).toStdString()},
                          {"updated_at", m_updatedAt.toUTC().toString(Qt::ISODateWithMs).toStdString()}};
}

} // namespace quorvane
