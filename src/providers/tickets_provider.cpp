#include "providers/tickets_provider.h"

#include "providers/session_services.h"

#include <QPointer>

namespace quorvane {

const Provider<TicketsNotifier> ticketsProvider{
    providerNames::tickets,
    [](Registry &registry) { return std::make_unique<TicketsNotifier>(apiServiceFor(registry.platform())); }};

TicketsNotifier::TicketsNotifier(ApiService api)
    : RemoteNotifier(std::move(api), [](const ApiService &service) { return service.getTickets(); })
{
}

TicketsState TicketsNotifier::loadedState(const TicketsState &, QList<Ticket> tickets) const
{
    return TicketsState{LoadingStatus::loaded, std::move(tickets), std::nullopt};
}

QCoro::Task<bool> TicketsNotifier::createTicket(QString subject, QString message)
{
    QPointer<TicketsNotifier> self(this);
    // A copy: the call must not depend on the holder outliving it. The task is
    // named before it is awaited: g++ 12 mishandles non-trivial temporaries
    // inside co_await expressions.
    const ApiService service = api();
    QCoro::Task<Ticket> request = service.createTicket(subject, message);
    try {
        co_await std::move(request);
    } catch (...) {
        // Reported as false; the list stays as it was.
        co_return false;
    }
    // The new ticket itself is not used: the refreshed list carries it in the backend's order.
    if (self)
        co_await self->refresh();
    co_return true;
}

QCoro::Task<void> TicketsNotifier::closeTicket(qint64 ticketId)
{
    QPointer<TicketsNotifier> self(this);
    // A copy: the call must not depend on the holder outliving it.
    const ApiService service = api();
    QCoro::Task<void> request = service.closeTicket(ticketId);
    co_await std::move(request);
    if (self)
        co_await self->refresh();
}

} // namespace quorvane
