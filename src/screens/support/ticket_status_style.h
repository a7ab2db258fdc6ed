#pragma once

#include "models/ticket_status.h"

#include <QColor>
#include <QString>

namespace quorvane {

// The label and colour a ticket's status badge shows.
struct TicketStatusStyle
{
    QString label;
    QColor color;

    static TicketStatusStyle of(TicketStatus status);
};

} // namespace quorvane
