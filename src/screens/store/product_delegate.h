#pragma once

#include "components/themed_item_delegate.h"

namespace quorvane {

// Paints a product row: its name and a switch showing whether it is offered,
// dimmed while the product waits for the backend or the list is held
// (disabled, as while the backend is out of reach).
class ProductDelegate final : public ThemedItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProductDelegate)

public:
    static constexpr int height = 48;

    explicit ProductDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    int rowHeight(const QModelIndex &index) const override;

private:
    // Whether the row being painted can be used (paintRow is not given the option).
    mutable bool m_usable = true;
};

} // namespace quorvane
