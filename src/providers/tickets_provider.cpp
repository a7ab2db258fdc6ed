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

namespace {

// What reads leave alone: the closes.
TicketsState keepingCloses(const TicketsState &current)
{
    TicketsState next;
    next.closing = current.closing;
    next.closed = current.closed;
    return next;
}

} // namespace

TicketsState TicketsNotifier::loadingState(const TicketsState &current) const
{
    TicketsState next = keepingCloses(current);
    next.status = LoadingStatus::loading;
    return next;
}

TicketsState TicketsNotifier::loadedState(const TicketsState &current, QList<Ticket> tickets) const
{
    TicketsState next = keepingCloses(current);
    next.status = LoadingStatus::loaded;
    next.tickets = std::move(tickets);
    return next;
}

TicketsState TicketsNotifier::failedState(const TicketsState &current, const QString &error, bool) const
{
    TicketsState next = keepingCloses(current);
    next.status = LoadingStatus::error;
    next.error = error;
    return next;
}

QCoro::Task<bool> TicketsNotifier::createTicket(QString subject, QString message)
{
    QPointer<TicketsNotifier> self(this);
    auto sent = attempt(api(), [subject, message](const ApiService &service) {
        return service.createTicket(subject, message);
    });
    const std::optional<QString> failure = co_await std::move(sent);
    // A refusal is reported as false; the list stays as it was.
    if (failure)
        co_return false;
    // The new ticket itself is not used: the refreshed list carries it in the backend's order.
    if (self) {
        QCoro::Task<void> refreshing = self->refresh();
        co_await std::move(refreshing);
    }
    co_return true;
}

QCoro::Task<std::optional<QString>> TicketsNotifier::closeTicket(qint64 ticketId)
{
    QPointer<TicketsNotifier> self(this);
    {
        TicketsState next = state();
        next.closing.append(ticketId);
        publish(std::move(next));
    }
    auto sent = attempt(api(), [ticketId](const ApiService &service) { return service.closeTicket(ticketId); });
    const std::optional<QString> failure = co_await std::move(sent);
    if (!self)
        co_return failure;
    // A list read before the close went through still shows the ticket open.
    if (!failure)
        supersedeReads();
    TicketsState next = state();
    next.closing.removeOne(ticketId);
    if (!failure)
        next.closed.insert(ticketId);
    publish(std::move(next));
    if (!failure) {
        QCoro::Task<void> refreshing = refresh();
        co_await std::move(refreshing);
    }
    co_return failure;
}

} // namespace quorvane
