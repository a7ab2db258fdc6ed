/*
 * Paints each product row: the product's name, elided at the left, and a switch-like track at the
 * right. An active product gets a track filled in the primary colour with a knob at its right end;
 * an inactive one gets an outlined track with a smaller muted knob at its left. paint records
 * whether the row is enabled, then hands over to the themed base class, which calls paintRow. The
 * switch reads that recorded flag to decide whether to dim itself.
 */
#include "screens/store/product_delegate.h"

#include "components/product_list_model.h"
#include "theme/app_theme.h"

#include <QPainter>
#include <QStyle>

namespace quorvane {

ProductDelegate::ProductDelegate(QObject *parent)
    : ThemedItemDelegate(parent)
{
}

int ProductDelegate::rowHeight(const QModelIndex &) const
{
    return height;
}

void ProductDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // paintRow never receives the option, so the enabled state is kept in a mutable member just
    // before the base paint reaches paintRow.
    m_usable = option.state & QStyle::State_Enabled;
    ThemedItemDelegate::paint(painter, option, index);
}

void ProductDelegate::paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    const AppTheme theme = AppTheme::darkTheme();
    const bool active = index.data(ProductListModel::ActiveRole).toBool();
    const bool pending = index.data(ProductListModel::PendingRole).toBool();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // The track is 50x30, ends 2px before the row's right edge and is centred vertically. The text
    // stops 64px short of the right edge, leaving a 12px gap so the name never runs under the
    // track.
    const QRectF track(rect.right() - 52, rect.center().y() - 15, 50, 30);
    const QRect textRect = rect.adjusted(4, 0, -64, 0);
    painter->setFont(theme.font(14, QFont::Normal));
    painter->setPen(theme.onColor);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                        textRect.width()));

    // Opacity is set only after the name is drawn, so only the switch dims; restore() puts it back
    // for the next row.
    if (pending || !m_usable)
        painter->setOpacity(0.38);
    const qreal r = track.height() / 2;
    if (active) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(theme.primary);
        painter->drawRoundedRect(track, r, r);
        painter->setBrush(theme.onColor);
        // The 22px knob sits 4px inside the track's right end and 4px from its top and bottom (30
        // - 22 = 8).
        painter->drawEllipse(QRectF(track.right() - 26, track.center().y() - 11, 22, 22));
    } else {
        painter->setPen(QPen(theme.textMuted, 2));
        painter->setBrush(theme.surface);
        // The outline is inset by 1px so the 2px pen stays inside the 50x30 box.
        painter->drawRoundedRect(track.adjusted(1, 1, -1, -1), r - 1, r - 1);
        painter->setPen(Qt::NoPen);
        painter->setBrush(theme.textMuted);
        painter->drawEllipse(QRectF(track.left() + 8, track.center().y() - 7, 14, 14));
    }
    painter->restore();
}

} // namespace quorvane
