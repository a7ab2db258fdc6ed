#pragma once

#include "components/themed_item_delegate.h"

namespace quorvane {

// Paints one saved card of a CardListModel: a rounded box with the brand
// tile, "•••• 4242" over "Exp 03/27", and at the right the accent "Default"
// tag (the box then has an accent outline) or the grey "Set as default".
// Rows are 64 pixels high with an 8-pixel gap below all but the last; the
// gap is left out of what a swipe moves.
class CardTile final : public ThemedItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CardTile)

public:
    static constexpr int kBoxHeight = 64;
    static constexpr int kGap = 8;

    explicit CardTile(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    int rowHeight(const QModelIndex &index) const override;
};

} // namespace quorvane
