#pragma once

#include "components/themed_item_delegate.h"

#include <QPointer>

class QListView;

namespace quorvane {

// Paints the rows of the wallet page's list: a transaction (an arrow in a
// tinted square, green down for money in or red up for money out; the
// description on one line and the date; the amount and the balance after),
// the "No transactions" line, and nothing for the head row, whose widget
// the view shows (its height is that widget's).
class TransactionTile final : public ThemedItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TransactionTile)

public:
    static constexpr int rowPitch = 72; // a 64-high tile and 8 below it

    explicit TransactionTile(QListView *view);

    static QColor moneyIn();
    static QColor moneyOut();

    // Tells the view that the head widget's height changed.
    void headResized();

protected:
    void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    int rowHeight(const QModelIndex &index) const override;

private:
    QPointer<QListView> m_view;
};

} // namespace quorvane
