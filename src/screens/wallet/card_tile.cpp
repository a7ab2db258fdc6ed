/*
 * Paints each saved card as a rounded box inside a row whose height depends on whether it is the
 * model's last row. rowHeight gives every row but the last an extra kGap below it, and paint trims
 * that gap off the option rect before passing it to ThemedItemDelegate::paint. paintRow reads the
 * default flag, brand, brand colour, number and expiry from CardListModel roles. It lays out the
 * brand tile at the left and the trailing tag at the right, then fits the two text lines in the
 * space left between them.
 */
#include "screens/wallet/card_tile.h"

#include "screens/wallet/card_list_model.h"
#include "theme/app_theme.h"

#include <QPainter>

namespace quorvane {

namespace {
constexpr int kRadius = 12;
constexpr int kTileWidth = 42;
constexpr int kTileHeight = 28;
// kPad is the inset at both sides of the row; with the tile width it puts the texts at 14 + 42 +
// 14 = 70 pixels from the row's left.
constexpr int kPad = 14;
// The texts start past the brand tile.
constexpr int kTextLeft = kPad + kTileWidth + 14;
constexpr int kTextGap = 8;
constexpr int kTagPadH = 8;
constexpr int kTagPadV = 3;

// True only for the final row under the index's parent; on an empty model rowCount - 1 is -1,
// which no valid row matches.
bool isLast(const QModelIndex &index)
{
    return index.row() == index.model()->rowCount(index.parent()) - 1;
}
} // namespace

CardTile::CardTile(QObject *parent)
    : ThemedItemDelegate(parent)
{
}

// With kBoxHeight 64 and kGap 8, every row is 72 high except the last, which is 64, so the list
// ends without empty space below its last card.
int CardTile::rowHeight(const QModelIndex &index) const
{
    return isLast(index) ? kBoxHeight : kBoxHeight + kGap;
}

void CardTile::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The gap under a row is not part of the card: neither the red strip of a
    // swipe nor the focus ring covers it.
    QStyleOptionViewItem box(option);
    // For a 72-high row the bottom moves up 8 pixels, leaving the 64-high box; the last row's rect
    // is already 64 and is kept whole.
    if (!isLast(index))
        box.rect.setBottom(box.rect.bottom() - kGap);
    ThemedItemDelegate::paint(painter, box, index);
}

void CardTile::paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    const AppTheme theme = AppTheme::darkTheme();
    const bool isDefault = index.data(CardListModel::IsDefaultRole).toBool();

    // A half-pixel inset keeps the default card's 1.5-wide outline from being clipped at the
    // rect's edges.
    const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->setBrush(theme.surface);
    painter->setPen(isDefault ? QPen(theme.primary, 1.5) : QPen(Qt::NoPen));
    painter->drawRoundedRect(box, kRadius, kRadius);

    // The brand tile: white, the brand upper-cased in tiny heavy letters of its colour.
    const QRectF tile(rect.left() + kPad, rect.top() + (rect.height() - kTileHeight) / 2.0, kTileWidth, kTileHeight);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::white);
    painter->drawRoundedRect(tile, 5, 5);
    const QFont brandFont = theme.font(8, QFont::Black);
    painter->setFont(brandFont);
    painter->setPen(index.data(CardListModel::BrandColorRole).value<QColor>());
    // The brand is elided to 4 pixels under the tile's width, 2 on each side, so a long name ends
    // in an ellipsis instead of spilling off the white tile.
    painter->drawText(tile, Qt::AlignCenter,
                      QFontMetrics(brandFont).elidedText(index.data(CardListModel::BrandRole).toString().toUpper(),
                                                         Qt::ElideRight, kTileWidth - 4));

    // texts starts 70 pixels in, stops 14 short of the right edge and spans the full row height;
    // its right edge is pulled in past the trailing tag further down.
    QRect texts(rect.left() + kTextLeft, rect.top(), rect.width() - kTextLeft - kPad, rect.height());

    // At the right: the tinted "Default" tag or the muted "Set as default".
    const QString trailing = isDefault ? QStringLiteral("Default") : QStringLiteral("Set as default");
    const QFont trailingFont = isDefault ? theme.font(11, QFont::DemiBold) : theme.font(12);
    const QFontMetrics trailingMetrics(trailingFont);
    QRect trailingRect(0, 0, trailingMetrics.horizontalAdvance(trailing), trailingMetrics.height());
    // Only the Default tag gets padding: 16 more wide and 6 more high than its text, so the tint
    // has room around the word.
    if (isDefault)
        trailingRect.adjust(0, 0, 2 * kTagPadH, 2 * kTagPadV);
    // The tag is pinned to the right edge of texts and centred vertically on the row.
    trailingRect.moveTopRight(QPoint(texts.right(), texts.center().y() - trailingRect.height() / 2));
    if (isDefault) {
        QColor tint = theme.primary;
        tint.setAlpha(40);
        painter->setPen(Qt::NoPen);
        painter->setBrush(tint);
        painter->drawRect(trailingRect);
    }
    painter->setFont(trailingFont);
    painter->setPen(isDefault ? theme.primary : theme.textMuted);
    painter->drawText(trailingRect, Qt::AlignCenter, trailing);
    // The number and expiry stop 8 pixels before the tag's left edge, so they never run under it.
    texts.setRight(trailingRect.left() - kTextGap);

    // "•••• 4242" over "Exp 03/27", the pair centred in the row.
    const QFont numberFont = theme.font(15, QFont::DemiBold);
    const QFont expiryFont = theme.font(12);
    const QFontMetrics numberMetrics(numberFont);
    const QFontMetrics expiryMetrics(expiryFont);
    // Centres the two lines plus the 2-pixel gap between them: for line heights 20 and 16 and a
    // row centre at 32, top = 32 - 38 / 2 = 13.
    const int top = texts.center().y() - (numberMetrics.height() + 2 + expiryMetrics.height()) / 2;
    painter->setFont(numberFont);
    painter->setPen(theme.onColor);
    painter->drawText(QRect(texts.left(), top, texts.width(), numberMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      numberMetrics.elidedText(index.data(CardListModel::NumberTextRole).toString(), Qt::ElideRight,
                                               texts.width()));
    painter->setFont(expiryFont);
    painter->setPen(theme.textSecondary);
    // The expiry line starts 2 pixels below the number line; both are elided to the width left
    // once the tag is placed.
    painter->drawText(QRect(texts.left(), top + numberMetrics.height() + 2, texts.width(), expiryMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      expiryMetrics.elidedText(index.data(CardListModel::ExpiryTextRole).toString(), Qt::ElideRight,
                                               texts.width()));
}

} // namespace quorvane
