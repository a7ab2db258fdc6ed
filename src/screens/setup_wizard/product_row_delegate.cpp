/*
 * Paints the wizard's product rows through ThemedItemDelegate's hooks, each row at a fixed height
 * of 56. paint stores whether the item is enabled in m_usable before handing over to the base
 * paint, so that paintRow, which gets no style option, can dim the switch. paintRow draws a
 * rounded card, the switch drawn by paintSwitch, and the product name cut to fit the space left of
 * the switch.
 */
#include "screens/setup_wizard/product_row_delegate.h"

#include "components/product_list_model.h"
#include "theme/app_theme.h"

#include <QPainter>
#include <QStyle>

namespace quorvane {

namespace {

// On: a filled brand-colour track with a 24-pixel knob 4 pixels from its right end. Off: an
// outlined track with a smaller 16-pixel knob 8 pixels from its left end.
void paintSwitch(QPainter *painter, const QRectF &track, bool on, const AppTheme &theme)
{
    // A radius of half the height makes both ends of the track fully round.
    const qreal r = track.height() / 2;
    if (on) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(theme.primary);
        painter->drawRoundedRect(track, r, r);
        const qreal d = 24;
        painter->setBrush(theme.onColor);
        painter->drawEllipse(QRectF(track.right() - 4 - d, track.center().y() - d / 2, d, d));
    } else {
        painter->setPen(QPen(theme.textMuted, 2));
        painter->setBrush(theme.surface);
        // Inset by 1 pixel so the 2-pixel outline's outer half stays inside the track; the radius
        // shrinks by the same amount.
        painter->drawRoundedRect(track.adjusted(1, 1, -1, -1), r - 1, r - 1);
        const qreal d = 16;
        painter->setPen(Qt::NoPen);
        painter->setBrush(theme.textMuted);
        painter->drawEllipse(QRectF(track.left() + 8, track.center().y() - d / 2, d, d));
    }
}

} // namespace

void ProductRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // m_usable is mutable because paint is const, and it is set before each row is painted.
    m_usable = option.state & QStyle::State_Enabled;
    ThemedItemDelegate::paint(painter, option, index);
}

int ProductRowDelegate::rowHeight(const QModelIndex &) const
{
    return height;
}

void ProductRowDelegate::paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    const AppTheme theme = AppTheme::darkTheme();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Leaves a 4-pixel gap above and below, so a 56-pixel row draws a 48-pixel card.
    const QRect row = rect.adjusted(0, 4, 0, -4);
    painter->setPen(Qt::NoPen);
    painter->setBrush(theme.surface);
    painter->drawRoundedRect(row, 12, 12);

    // A 50×30 track whose left edge is row.right() - 67. For example, row.right() 399 puts the
    // track from x 332 to 382.
    const QRectF track(row.right() - 16 - 52 + 1, row.center().y() - 15.5, 50, 30);
    const bool pending = index.data(ProductListModel::PendingRole).toBool();
    // Dims only the switch; opacity goes back to 1 right after, so the name is always drawn at
    // full strength.
    if (pending || !m_usable)
        painter->setOpacity(0.38);
    paintSwitch(painter, track, index.data(Qt::CheckStateRole).toInt() == Qt::Checked, theme);
    painter->setOpacity(1);

    painter->setFont(theme.font(15, QFont::Medium));
    painter->setPen(theme.onColor);
    // The text runs from 16 pixels inside the card to 16 pixels before the switch. For example,
    // row.left() 0 and a track at 332 give a 300-pixel width starting at x 16.
    const QRect textRect(row.left() + 16, row.top(), qRound(track.left()) - row.left() - 32, row.height());
    const QString name = painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                           textRect.width());
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, name);
    painter->restore();
}

} // namespace quorvane
