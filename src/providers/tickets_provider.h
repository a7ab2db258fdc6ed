#pragma once

#include "models/ticket.h"
#include "models/loading_status.h"
#include "providers/registry.h"
#include "providers/remote_notifier.h"
#include "services/api_service.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace quorvane {

struct TicketsState
{
    LoadingStatus status = LoadingStatus::initial;
    // In the backend's order.
    QList<Ticket> tickets;
    std::optional<QString> error;
    // Tickets whose close is being sent (one entry per close running), and
    // tickets closed since the holder was created: their conversations take
    // no reply, whatever the list shows.
    QList<qint64> closing;
    QSet<qint64> closed;
    // Set while `tickets` is the offline cache's: when the backend gave it.
    QDateTime cachedAt;

    bool acceptsReplies(qint64 ticketId) const { return !closing.contains(ticketId) && !closed.contains(ticketId); }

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
// answer, and a failure empties it. Which tickets are being closed, or were
// closed here, survives every read. At a signed-in start it holds the offline
// cache's list (marked with its time), which stays through loading and a
// failure until a fresh list replaces it.
class TicketsNotifier final : public RemoteNotifier<TicketsState, QList<Ticket>>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TicketsNotifier)

public:
    // `cached`: the kept list and its time, published at once.
    explicit TicketsNotifier(ApiService api, std::optional<QList<Ticket>> cached = std::nullopt,
                             QDateTime cachedAt = {});

    static constexpr const char *cacheSection = "tickets";

    // Opens a ticket and refreshes the list. True when the backend accepted;
    // a refusal leaves the list as it was. Never raises.
    QCoro::Task<bool> createTicket(QString subject, QString message);
    // Closes a ticket, then refreshes the list; the failure's text, or
    // nothing when the backend closed it. A refused close changes nothing
    // else. Never raises.
    QCoro::Task<std::optional<QString>> closeTicket(qint64 ticketId);

protected:
    TicketsState loadingState(const TicketsState &current) const override;
    TicketsState loadedState(const TicketsState &current, QList<Ticket> tickets) const override;
    TicketsState failedState(const TicketsState &current, const QString &error, bool wasRefresh) const override;
    void keepAnswer(const QList<Ticket> &tickets) override;
};

extern const Provider<TicketsNotifier> ticketsProvider;

} // namespace quorvane
