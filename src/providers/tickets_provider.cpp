#include "providers/tickets_provider.h"

#include "providers/offline_provider.h"
#include "providers/session_services.h"

#include <nlohmann/json.hpp>

#include <QPointer>

namespace quorvane {

namespace {

std::optional<QList<Ticket>> cachedList(const nlohmann::json *kept)
{
    if (!kept || !kept->is_array())
        return std::nullopt;
    try {
        QList<Ticket> list;
        for (const nlohmann::json &entry : *kept)
            list << Ticket::fromJson(entry);
        return list;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::unique_ptr<TicketsNotifier> createTickets(Registry &registry)
{
    const OfflineNotifier &offline = registry.read(offlineProvider);
    std::optional<QList<Ticket>> cached = cachedList(offline.cached(TicketsNotifier::cacheSection));
    const QDateTime at = cached ? offline.cachedAt(TicketsNotifier::cacheSection) : QDateTime();
    return std::make_unique<TicketsNotifier>(apiServiceFor(registry.platform()), std::move(cached), at);
}

TicketsState cachedStart(std::optional<QList<Ticket>> cached, QDateTime cachedAt)
{
    TicketsState start;
    if (cached) {
        start.status = LoadingStatus::loaded;
        start.tickets = std::move(*cached);
        start.cachedAt = std::move(cachedAt);
    }
    return start;
}

} // namespace

const Provider<TicketsNotifier> ticketsProvider{providerNames::tickets, &createTickets};

TicketsNotifier::TicketsNotifier(ApiService api, std::optional<QList<Ticket>> cached, QDateTime cachedAt)
    : RemoteNotifier(
        std::move(api), [](const ApiService &service) { return service.getTickets(); },
        cachedStart(std::move(cached), std::move(cachedAt)))
{
}

void TicketsNotifier::keepAnswer(const QList<Ticket> &tickets)
{
    nlohmann::json kept = nlohmann::json::array();
    for (const Ticket &ticket : tickets)
        kept.push_back(ticket.toJson());
    Registry::instance().read(offlineProvider).keep(cacheSection, kept);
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
    // The kept list stays while the fresh one is read: no spinner flash.
    if (current.cachedAt.isValid())
        return current;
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
    // Offline: the kept list is what there is; the offline bar says how old it is.
    if (current.cachedAt.isValid())
        return current;
    TicketsState next = keepingCloses(current);
    next.status = LoadingStatus::error;
    next.error = error;
    return next;
}

QCoro::Task<bool> TicketsNotifier::createTicket(QString subject, QString message)
{
    // Nothing is sent while the backend is out of reach, nor kept to send later.
    if (OfflineNotifier::changesHeld())
        co_return false;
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
    if (std::optional<QString> held = OfflineNotifier::changesHeld())
        co_return held;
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
