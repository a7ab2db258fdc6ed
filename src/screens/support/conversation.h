#pragma once

#include "models/ticket_message.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QVariantAnimation;

namespace quorvane {

class MessageBubble;
class MessageListModel;
class ThemedListView;

// What a ticket's message list does beyond showing rows: it follows the
// conversation to its newest message, lets the newest own bubble slide in,
// and copies the chosen message (Ctrl+C or the context menu's "Copy").
// It lives on the list it serves; the model belongs to the screen.
class Conversation final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Conversation)

public:
    static constexpr int scrollMs = 300;

    // A new list over the model, with its bubble painter and this behaviour.
    static ThemedListView *createList(MessageListModel *model);
    // The behaviour attached to a list made by createList.
    static Conversation *of(const ThemedListView *list);

    // Shows these messages: a fresh list jumps to the newest one, later
    // changes scroll there smoothly; a new last bubble of the reseller's own
    // slides in.
    void show(const QList<TicketMessage> &messages);
    // After the pending layout: to the end of the list, smoothly or at once.
    void scrollToBottom(bool animated);
    // Puts the chosen message's whole text on the clipboard.
    void copyCurrent();

    ThemedListView *list() const { return m_list; }
    MessageBubble *bubbles() const { return m_bubbles; }

private:
    Conversation(ThemedListView *list, MessageListModel *model);
    void openMenu(const QPoint &position);

    ThemedListView *m_list;
    QPointer<MessageListModel> m_model;
    MessageBubble *m_bubbles;
    QVariantAnimation *m_scroll;
    bool m_fresh = true;
};

} // namespace quorvane
