/*
 * Maps a ticket status to its badge label and colour; open, and any value outside the two named
 * cases, falls through to the Open style.
 */
#include "screens/support/ticket_status_style.h"

namespace quorvane {

TicketStatusStyle TicketStatusStyle::of(TicketStatus status)
{
    switch (status) {
    case TicketStatus::adminReply:
        return {QStringLiteral("Admin Reply"), QColor(0xF9, 0x73, 0x16)};
    case TicketStatus::closed:
        return {QStringLiteral("Closed"), QColor(0x64, 0x74, 0x8B)};
    case TicketStatus::open:
        break;
    }
    return {QStringLiteral("Open"), QColor(0x3B, 0x82, 0xF6)};
}

} // namespace quorvane
