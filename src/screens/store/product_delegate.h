#pragma once

#include "components/themed_item_delegate.h"

namespace quorvane {

// Paints a product row: its name and a switch showing whether it is offered,
// dimmed while the product waits for the backend.
class ProductDelegate final : public ThemedItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProductDelegate)

public:
    static constexpr int height = 48;

    explicit ProductDelegate(QObject *parent = nullptr);

protected:
    void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    int rowHeight(const QModelIndex &index) const override;
};

} // namespace quorvane
