#pragma once

#include "models/ticket_message.h"

#include <QAbstractListModel>
#include <QList>

namespace quorvane {

// The bubbles of a conversation, oldest first. A list that only grew at its
// end (a reply, a staff answer) inserts just the new rows, so the view keeps
// the laid-out rows it has.
class MessageListModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageListModel)

public:
    enum Role { IsMineRole = Qt::UserRole + 1, TimeTextRole, MessageRole };

    explicit MessageListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // What changed, for the view: nothing, rows appended at the end, or all rows replaced.
    enum class Change { none, appended, replaced };
    Change setMessages(const QList<TicketMessage> &messages);
    const TicketMessage &at(int row) const { return m_rows.at(row); }

    // "You" or "Support", the time and the text, as a screen reader says a bubble.
    static QString spokenText(const TicketMessage &message);

private:
    QList<TicketMessage> m_rows;
};

} // namespace quorvane
