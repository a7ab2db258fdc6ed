#pragma once

#include "components/themed_item_delegate.h"

namespace quorvane {

// Paints a palette result: its group's heading above the group's first
// result, a tinted icon, the title and its subtitle, and the shortcut that
// does the same at the right. The current result (the one Enter opens) is
// filled with the accent's tint.
class PaletteDelegate final : public ThemedItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaletteDelegate)

public:
    static constexpr int resultHeight = 56;
    static constexpr int headingHeight = 30;

    explicit PaletteDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    int rowHeight(const QModelIndex &index) const override;
    void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
};

} // namespace quorvane
