/*
 * Presents a list of tickets to Qt views as flat rows. setTickets replaces the whole list under a
 * model reset, and rowCount reports rows only for the root. data turns each ticket into text for
 * custom roles: the subject, the status label and colour from TicketStatusStyle, and a formatted
 * update time.
 */
#include "screens/support/ticket_list_model.h"

#include "screens/support/ticket_status_style.h"
#include "theme/date_formats.h"

namespace quorvane {

TicketListModel::TicketListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int TicketListModel::rowCount(const QModelIndex &parent) const
{
    // Only the invisible root has children; any valid parent gets zero, which keeps the model a
    // flat list.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TicketListModel::data(const QModelIndex &index, int role) const
{
    // checkIndex turns away invalid indexes, rows out of range and indexes with a parent, so at()
    // below only ever sees a row that exists.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Ticket &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.subject();
    case Qt::AccessibleTextRole:
        // What a screen reader says for the row: everything the tile shows.
        return QString(row.subject() + QStringLiteral(", ") + TicketStatusStyle::of(row.status()).label
                       + QStringLiteral(", ticket #") + QString::number(row.id()) + QStringLiteral(", updated ")
                       + formatMonthDayTime(row.updatedAt()));
    case IdRole:
        return row.id();
    case SubjectRole:
        return row.subject();
    case StatusLabelRole:
        return TicketStatusStyle::of(row.status()).label;
    case StatusColorRole:
        return TicketStatusStyle::of(row.status()).color;
    case UpdatedTextRole:
        return formatMonthDayTime(row.updatedAt());
    default:
        return {};
    }
}

void TicketListModel::setTickets(const QList<Ticket> &tickets)
{
    // An equal list skips the reset, so views keep their scroll position and selection when the
    // same tickets arrive again.
    if (tickets == m_rows)
        return;
    beginResetModel();
    m_rows = tickets;
    endResetModel();
}

} // namespace quorvane
