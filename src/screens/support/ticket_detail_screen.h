#pragma once

#include "navigation/screen.h"
#include "models/ticket_status.h"

#include <QCoro/QCoroTask>
#include <QPointer>

namespace quorvane {

class MessageListModel;
class RemoteStateView;
class SendButton;
class TextField;
class ThemedListView;
class TicketHeader;

// One support ticket as a chat: the staff's answers at the left, the
// reseller's own messages at the right, a reply bar (Enter sends, Shift+Enter
// breaks the line) and the "Close Ticket" cross. A ticket opened as closed
// shows the conversation only, and so does one closed from here: no reply
// goes out while its close is being asked or sent, nor after it. It loads the
// shared conversation holder with its own ticket right after it starts.
class TicketDetailScreen final : public Screen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TicketDetailScreen)

public:
    TicketDetailScreen(qint64 ticketId, QString subject, TicketStatus status, QWidget *parent = nullptr);

    qint64 ticketId() const { return m_ticketId; }
    // Opened as closed, or closed since.
    bool isClosedTicket() const;

    TicketHeader *header() const { return m_header; }
    RemoteStateView *stateView() const { return m_view; }
    MessageListModel *model() const { return m_model; }
    // The message list while it is shown, else nullptr.
    ThemedListView *listView() const;
    // nullptr for a closed ticket, as is the send button.
    TextField *replyField() const { return m_reply; }
    SendButton *sendButton() const { return m_send; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildReplyBar();
    void redraw();
    // A reply may go out now: the ticket is open and no close is asked or sent.
    bool acceptsReplies() const;
    void send();
    void askToClose();
    static QCoro::Task<void> sendReply(QPointer<TicketDetailScreen> self, qint64 ticketId, QString text);
    static QCoro::Task<void> closeFlow(QPointer<TicketDetailScreen> self, qint64 ticketId);

    qint64 m_ticketId;
    bool m_closed;
    TicketHeader *m_header;
    RemoteStateView *m_view;
    MessageListModel *m_model;
    QWidget *m_replyBar = nullptr;
    TextField *m_reply = nullptr;
    SendButton *m_send = nullptr;
    // The close dialog is open or the close is being sent.
    bool m_closing = false;
};

} // namespace quorvane
