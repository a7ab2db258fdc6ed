#pragma once

#include "components/themed_item_delegate.h"

namespace quorvane {

// Paints one product row of the wizard: the product's name and, at the
// right, a switch in the brand colour (dimmed while its change is on its way).
class ProductRowDelegate final : public ThemedItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProductRowDelegate)

public:
    static constexpr int height = 56;

    using ThemedItemDelegate::ThemedItemDelegate;

protected:
    void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    int rowHeight(const QModelIndex &index) const override;
};

} // namespace quorvane
