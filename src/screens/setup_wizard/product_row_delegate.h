#pragma once

#include "components/themed_item_delegate.h"

namespace quorvane {

// Paints one product row of the wizard: the product's name and, at the
// right, a switch in the brand colour (dimmed while its change is on its way
// or while the list is held, as while the backend is out of reach).
class ProductRowDelegate final : public ThemedItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProductRowDelegate)

public:
    static constexpr int height = 56;

    using ThemedItemDelegate::ThemedItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    int rowHeight(const QModelIndex &index) const override;

private:
    // Whether the row being painted can be used (paintRow is not given the option).
    mutable bool m_usable = true;
};

} // namespace quorvane
