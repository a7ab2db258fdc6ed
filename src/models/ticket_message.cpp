/*
 * Builds a TicketMessage from backend JSON, trying several key spellings for the id, body, admin
 * flag and time. The ticket id is read only under ticket_id.
 */
#include "models/ticket_message.h"

#include "models/json_readers.h"

namespace quorvane {

using namespace readers;

// The message text and time arrive by value and are moved into the members.
TicketMessage::TicketMessage(qint64 id, qint64 ticketId, QString message, bool isAdmin, QDateTime createdAt)
    : m_id(id)
    , m_ticketId(ticketId)
    , m_message(std::move(message))
    , m_isAdmin(isAdmin)
    , m_createdAt(std::move(createdAt))
{
}

TicketMessage TicketMessage::fromJson(const nlohmann::json &object)
{
    return TicketMessage(toInt(lookup(object, {"id", "message_id"})),
                         toInt(lookup(object, "ticket_id")),
                         text(object, {"message", "content", "body"}),
                         parseBool(lookup(object, {"is_admin", "admin", "from_admin"})),
                         parseDateLocal(lookup(object, {"created_at", "date", "timestamp"})));
}

} // namespace quorvane
