/*
 * Maps the backend's ticket status text onto TicketStatus, ignoring case, with open for anything
 * unrecognised.
 */
#include "models/ticket_status.h"

#include "models/json_readers.h"

namespace quorvane {

TicketStatus parseTicketStatus(const nlohmann::json *value)
{
    if (!value)
        return TicketStatus::open;
    QString key = readers::textForm(*value).toLower();
    // Hyphens count as underscores, so "admin-reply" and "Admin_Reply" both become adminReply.
    key.replace(QLatin1Char('-'), QLatin1Char('_'));
    if (key == QLatin1String("admin_reply") || key == QLatin1String("admin reply") || key == QLatin1String("answered"))
        return TicketStatus::adminReply;
    if (key == QLatin1String("closed") || key == QLatin1String("resolved"))
        return TicketStatus::closed;
    return TicketStatus::open;
}

} // namespace quorvane
