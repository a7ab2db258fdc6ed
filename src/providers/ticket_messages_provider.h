#pragma once

#include "models/ticket_message.h"
#include "models/loading_status.h"
#include "providers/registry.h"
#include "providers/remote_notifier.h"
#include "services/api_service.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <list>
#include <optional>

namespace quorvane {

struct TicketMessagesState
{
    LoadingStatus status = LoadingStatus::initial;
    // Oldest first, as received.
    QList<TicketMessage> messages;
    std::optional<QString> error;
    // A reply is in flight.
    bool sending = false;

    friend bool operator==(const TicketMessagesState &, const TicketMessagesState &) = default;
};

// The conversation of the ticket opened last: one holder serves every
// conversation screen, and each screen loads it with its own ticket.
//
// It remembers that ticket: an answer that belongs to another one (a load or a
// reply for a conversation the user has left) changes nothing here. A reply
// accepted that way still exists on the backend and shows on that ticket's
// next load.
//
// Replies may overlap: `sending` stays set until the last one ends, and the
// accepted ones join the conversation in the order they were sent, whatever
// order the backend answers in.
class TicketMessagesNotifier final : public RemoteNotifier<TicketMessagesState, QList<TicketMessage>>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TicketMessagesNotifier)

public:
    explicit TicketMessagesNotifier(ApiService api);

    // Publishes loading with no messages, then the ticket's messages or the
    // failure. Never raises.
    QCoro::Task<void> load(qint64 ticketId);
    // The ticket whose conversation this holds (0 before the first load).
    qint64 ticketId() const { return m_ticketId; }

    // Sends a reply; true when the backend accepted it. Nothing is added
    // before then; a refusal keeps the messages and sets `error`. Either way
    // the status is `loaded`. Never raises.
    QCoro::Task<bool> sendReply(qint64 ticketId, QString text);

protected:
    TicketMessagesState loadingState(const TicketMessagesState &current) const override;
    TicketMessagesState loadedState(const TicketMessagesState &current, QList<TicketMessage> messages) const override;
    TicketMessagesState failedState(const TicketMessagesState &current, const QString &error,
                                    bool wasRefresh) const override;
    void applyBusy(TicketMessagesState &state, bool busy) const override { state.sending = busy; }

private:
    // One reply to the ticket shown, in the order sent; `done` once the
    // backend answered. It counts as busy (`sending`) until it leaves the
    // queue, which it also does when another ticket is loaded.
    struct PendingReply
    {
        quint64 sequence = 0;
        bool done = false;
        std::optional<TicketMessage> accepted;
        std::optional<Busy> running;
    };

    // Appends the accepted replies at the front of the queue that have been
    // answered, stopping at the first one still waiting.
    void flushReplies();

    qint64 m_ticketId = 0;
    quint64 m_nextSequence = 0;
    std::list<PendingReply> m_pending;
};

extern const Provider<TicketMessagesNotifier> ticketMessagesProvider;

} // namespace quorvane
