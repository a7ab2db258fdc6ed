#pragma once

#include "components/themed_item_delegate.h"

namespace quorvane {

// Paints one client row of the clients tab as a card: the avatar letter in a
// rounded square tinted with the brand colour, the name and under it the
// e-mail (both cut with an ellipsis), the service count in the brand colour
// above the date the client was added, and a chevron.
class ClientTile final : public ThemedItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClientTile)

public:
    static constexpr int height = 76;

    explicit ClientTile(QObject *parent = nullptr);

protected:
    void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    int rowHeight(const QModelIndex &index) const override;
};

} // namespace quorvane
