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
    // Tells the view only when the head's height at the view's width differs
    // from the height the view last gave it: a new figure in a label must not
    // lay out (and repaint) the whole list.
    void headMayHaveResized();
    // The head row's height at the view's width (0 before the head is set).
    int headHeight() const;

protected:
    void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    int rowHeight(const QModelIndex &index) const override;
    // The head (row 0's widget) takes its whole row: the styled delegate
    // would size it to the row's text area, cutting a head taller than the
    // viewport short and squeezing what it holds.
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private:
    QPointer<QListView> m_view;
};

} // namespace quorvane
