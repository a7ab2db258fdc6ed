#pragma once

#include "models/ticket.h"

#include <QAbstractListModel>
#include <QList>

namespace quorvane {

// The support tab's rows, in the order the tickets holder keeps them.
class TicketListModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TicketListModel)

public:
    enum Role { IdRole = Qt::UserRole + 1, SubjectRole, StatusLabelRole, StatusColorRole, UpdatedTextRole };

    explicit TicketListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Replaces the rows when they differ from the ones shown.
    void setTickets(const QList<Ticket> &tickets);
    const Ticket &at(int row) const { return m_rows.at(row); }

private:
    QList<Ticket> m_rows;
};

} // namespace quorvane
