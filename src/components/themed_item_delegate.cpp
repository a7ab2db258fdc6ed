/*
 * Paints list rows from model roles: an optional icon on the left, an optional trailing text on
 * the right, and a title with an optional subtitle in the space left between. paint asks the
 * attached SwipeToDismiss how far this index is shifted, lets SwipeToDismiss::paintBehind draw
 * what the shift uncovers and hand back the row's rectangle, and paints the row there. A
 * translucent highlight for keyboard focus then covers the whole unshifted rectangle. Rows are 56
 * px tall, or 72 px when the subtitle role holds text.
 */
#include "components/themed_item_delegate.h"

#include "components/swipe_to_dismiss.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QPainter>

namespace quorvane {

ThemedItemDelegate::ThemedItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void ThemedItemDelegate::setSwipe(SwipeToDismiss *swipe)
{
    m_swipe = swipe;
}

void ThemedItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    // Without a swipe attached, every row is painted at offset zero.
    const int swiped = m_swipe ? m_swipe->offsetFor(index) : 0;
    paintRow(painter, SwipeToDismiss::paintBehind(painter, option.rect, swiped), index);
    // Only focus reached by keyboard is highlighted, so a mouse click leaves no tint on the row.
    const bool keyboardFocus = (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange);
    if (keyboardFocus) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(255, 255, 255, 20));
        painter->drawRoundedRect(option.rect, 8, 8);
    }
    painter->restore();
}

QSize ThemedItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return {option.rect.width(), rowHeight(index)};
}

int ThemedItemDelegate::rowHeight(const QModelIndex &index) const
{
    return index.data(SubtitleRole).toString().isEmpty() ? 56 : 72;
}

void ThemedItemDelegate::paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    const AppTheme theme = AppTheme::darkTheme();
    // Example: a 400 x 72 row leaves a 368 x 56 content rectangle after 16 px on each side and 8
    // px top and bottom.
    QRect r = rect.adjusted(16, 8, -16, -8);
    const QString icon = index.data(IconNameRole).toString();
    if (!icon.isEmpty()) {
        QColor c = index.data(IconColorRole).value<QColor>();
        if (!c.isValid())
            c = theme.textSecondary;
        // Falls back to a pixel ratio of 1 when the painter has no device.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(r.left(), r.center().y() - 12, materialIconPixmap(icon, c, 24, dpr));
        // The text starts after the 24 px icon and a 16 px gap.
        r.setLeft(r.left() + 24 + 16);
    }
    const QString trailing = index.data(TrailingTextRole).toString();
    if (!trailing.isEmpty()) {
        QColor c = index.data(TrailingColorRole).value<QColor>();
        if (!c.isValid())
            c = theme.textSecondary;
        const QFont f = theme.font(14, QFont::DemiBold);
        const int w = QFontMetrics(f).horizontalAdvance(trailing);
        painter->setFont(f);
        painter->setPen(c);
        painter->drawText(QRect(r.right() - w, r.top(), w + 1, r.height()), Qt::AlignVCenter | Qt::AlignRight, trailing);
        // Title and subtitle lose the trailing text's width plus a 16 px gap.
        r.setRight(r.right() - w - 16);
    }
    const QString title = index.data(Qt::DisplayRole).toString();
    const QString subtitle = index.data(SubtitleRole).toString();
    const QFont tf = theme.font(16);
    const QFont sf = theme.font(14);
    const QFontMetrics tfm(tf);
    const QFontMetrics sfm(sf);
    painter->setFont(tf);
    painter->setPen(theme.onColor);
    if (subtitle.isEmpty()) {
        painter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft, tfm.elidedText(title, Qt::ElideRight, r.width()));
        return;
    }
    // Title and subtitle, 2 px apart, are centred together as one block around the content's
    // middle.
    const int block = tfm.height() + 2 + sfm.height();
    const int top = r.center().y() - block / 2;
    painter->drawText(QRect(r.left(), top, r.width(), tfm.height()), Qt::AlignLeft, tfm.elidedText(title, Qt::ElideRight, r.width()));
    painter->setFont(sf);
    painter->setPen(theme.textSecondary);
    painter->drawText(QRect(r.left(), top + tfm.height() + 2, r.width(), sfm.height()), Qt::AlignLeft,
                      sfm.elidedText(subtitle, Qt::ElideRight, r.width()));
}

} // namespace quorvane
