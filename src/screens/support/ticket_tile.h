#pragma once

#include "components/themed_item_delegate.h"

namespace quorvane {

// Paints one ticket of the support tab on a card: the subject on one line,
// the status badge and the last activity under it, a chevron at the right.
class TicketTile final : public ThemedItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TicketTile)

public:
    static constexpr int cardHeight = 76;
    static constexpr int gap = 8;

    explicit TicketTile(QObject *parent = nullptr);

protected:
    void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    int rowHeight(const QModelIndex &index) const override;
};

} // namespace quorvane
