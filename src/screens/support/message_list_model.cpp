/*
 * Holds a ticket's messages as flat list rows and answers the roles the bubble delegate and screen
 * readers ask for. setMessages emits just an insert when the new list only extends the held one,
 * otherwise a full reset, and reports which it did.
 */
#include "screens/support/message_list_model.h"

#include "theme/date_formats.h"

#include <algorithm>

namespace quorvane {

MessageListModel::MessageListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int MessageListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: no row has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QString MessageListModel::spokenText(const TicketMessage &message)
{
    return (message.isAdmin() ? QStringLiteral("Support, ") : QStringLiteral("You, "))
        + formatMonthDayTime(message.createdAt()) + QStringLiteral(": ") + message.message();
}

QVariant MessageListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TicketMessage &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case MessageRole:
        return row.message();
    case Qt::AccessibleTextRole:
        return spokenText(row);
    case IsMineRole:
        return !row.isAdmin();
    case TimeTextRole:
        return formatMonthDayTime(row.createdAt());
    default:
        return {};
    }
}

MessageListModel::Change MessageListModel::setMessages(const QList<TicketMessage> &messages)
{
    const qsizetype held = m_rows.size();
    // Held 3 and 5 new with the first 3 equal inserts rows 3 and 4. With nothing held, std::equal
    // over an empty range is true, so a first list counts as appended.
    if (messages.size() >= held && std::equal(m_rows.cbegin(), m_rows.cend(), messages.cbegin())) {
        if (messages.size() == held)
            return Change::none;
        beginInsertRows(QModelIndex(), int(held), int(messages.size() - 1));
        m_rows.append(messages.mid(held));
        endInsertRows();
        return Change::appended;
    }
    // Any other difference, a shorter list included, replaces every row.
    beginResetModel();
    m_rows = messages;
    endResetModel();
    return Change::replaced;
}

} // namespace quorvane
