#include "providers/ticket_messages_provider.h"

#include "providers/offline_provider.h"
#include "providers/session_services.h"

#include <QPointer>

#include <algorithm>

namespace quorvane {

const Provider<TicketMessagesNotifier> ticketMessagesProvider{
    providerNames::ticketMessages,
    [](Registry &registry) { return std::make_unique<TicketMessagesNotifier>(apiServiceFor(registry.platform())); }};

TicketMessagesNotifier::TicketMessagesNotifier(ApiService api)
    : RemoteNotifier(std::move(api), [](const ApiService &service) { return service.getTicketMessages(0); })
{
}

QCoro::Task<void> TicketMessagesNotifier::load(qint64 ticketId)
{
    // Replies still on their way for another ticket no longer count as this one's.
    if (ticketId != m_ticketId)
        m_pending.clear();
    m_ticketId = ticketId;
    // The newest read wins, so a load still running for the ticket opened
    // before publishes nothing from here on.
    return RemoteNotifier::load([ticketId](const ApiService &service) { return service.getTicketMessages(ticketId); });
}

TicketMessagesState TicketMessagesNotifier::loadingState(const TicketMessagesState &) const
{
    TicketMessagesState next;
    next.status = LoadingStatus::loading;
    return next;
}

TicketMessagesState TicketMessagesNotifier::loadedState(const TicketMessagesState &,
                                                        QList<TicketMessage> messages) const
{
    TicketMessagesState next;
    next.status = LoadingStatus::loaded;
    next.messages = std::move(messages);
    return next;
}

TicketMessagesState TicketMessagesNotifier::failedState(const TicketMessagesState &, const QString &error,
                                                        bool) const
{
    TicketMessagesState next;
    next.status = LoadingStatus::error;
    next.error = error;
    return next;
}

QCoro::Task<bool> TicketMessagesNotifier::sendReply(qint64 ticketId, QString text)
{
    // Nothing is sent while the backend is out of reach, nor kept to send later.
    if (std::optional<QString> held = OfflineNotifier::changesHeld()) {
        if (ticketId == m_ticketId) {
            TicketMessagesState next = state();
            next.error = std::move(held);
            publish(std::move(next));
        }
        co_return false;
    }
    QPointer<TicketMessagesNotifier> self(this);
    // A copy: the call must not depend on the holder outliving it.
    const ApiService service = api();
    const bool shown = ticketId == m_ticketId;
    const quint64 sequence = ++m_nextSequence;
    if (shown) {
        m_pending.push_back(PendingReply{sequence, false, std::nullopt, std::nullopt});
        m_pending.back().running.emplace(busy());
        TicketMessagesState next = state();
        next.status = LoadingStatus::loaded;
        next.error.reset();
        publish(std::move(next));
    }

    auto sent = attemptValue(service, [ticketId, text](const ApiService &api) {
        return api.sendTicketReply(ticketId, text);
    });
    Attempted<TicketMessage> answer = co_await std::move(sent);
    const bool ok = answer.succeeded();
    if (!self || !shown)
        co_return ok;
    const auto entry = std::find_if(m_pending.begin(), m_pending.end(),
                                    [sequence](const PendingReply &reply) { return reply.sequence == sequence; });
    // Gone from the queue: another ticket was opened meanwhile.
    if (entry == m_pending.end())
        co_return ok;
    entry->done = true;
    entry->accepted = std::move(answer.value);
    if (!ok) {
        TicketMessagesState next = state();
        next.status = LoadingStatus::loaded;
        next.error = answer.failure;
        publish(std::move(next));
    }
    flushReplies();
    co_return ok;
}

void TicketMessagesNotifier::flushReplies()
{
    QList<TicketMessage> arrived;
    std::list<PendingReply> finished;
    while (!m_pending.empty() && m_pending.front().done) {
        if (m_pending.front().accepted)
            arrived.append(*m_pending.front().accepted);
        finished.splice(finished.end(), m_pending, m_pending.begin());
    }
    if (!arrived.isEmpty()) {
        // Appended to the messages held now, not those of when the reply was sent.
        TicketMessagesState next = state();
        next.status = LoadingStatus::loaded;
        next.messages.append(arrived);
        publish(std::move(next));
    }
    // Ending their busy marks last publishes `sending` off once nothing is left in flight.
    finished.clear();
}

} // namespace quorvane
