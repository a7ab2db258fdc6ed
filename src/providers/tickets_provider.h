#pragma once

#include "models/ticket.h"
#include "models/loading_status.h"
#include "providers/registry.h"
#include "providers/remote_notifier.h"
#include "services/api_service.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace quorvane {

struct TicketsState
{
    LoadingStatus status = LoadingStatus::initial;
    // In the backend's order.
    QList<Ticket> tickets;
    std::optional<QString> error;

    // Tickets in which the staff answered and the reseller has not yet.
    int adminReplyCount() const
    {
        int count = 0;
        for (const Ticket &ticket : tickets) {
            if (ticket.status() == TicketStatus::adminReply)
                ++count;
        }
        return count;
    }

    friend bool operator==(const TicketsState &, const TicketsState &) = default;
};

// The reseller's support tickets: the support tab's list and the home
// screen's Support badge. `load` publishes loading with an empty list, then
// the list or the failure; `refresh` keeps the list on screen until the
// answer, and a failure empties it.
class TicketsNotifier final : public RemoteNotifier<TicketsState, QList<Ticket>>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TicketsNotifier)

public:
    explicit TicketsNotifier(ApiService api);

    // Opens a ticket and refreshes the list. True when the backend accepted;
    // a refusal leaves the list as it was. Never raises.
    QCoro::Task<bool> createTicket(QString subject, QString message);
    // Closes a ticket, then refreshes the list. Raises the backend's failure,
    // after which nothing else has happened.
    QCoro::Task<void> closeTicket(qint64 ticketId);

protected:
    TicketsState loadedState(const TicketsState &current, QList<Ticket> tickets) const override;
};

extern const Provider<TicketsNotifier> ticketsProvider;

} // namespace quorvane
