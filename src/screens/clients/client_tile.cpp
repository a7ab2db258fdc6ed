/*
 * Paints each client row as a card inside a fixed 76-pixel row, and takes every string it shows
 * from the ClientListModel roles of the row's index. The layout is worked out from both ends. The
 * avatar goes at the card's left and the chevron at its right. The two-line right column is then
 * sized to its wider line, and the name and e-mail take whatever width remains between the avatar
 * and that column.
 */
#include "screens/clients/client_tile.h"

#include "components/tile_painter.h"
#include "screens/clients/client_list_model.h"
#include "theme/app_theme.h"

#include <QPainter>

namespace quorvane {

namespace {
constexpr int kMarginH = 16;
constexpr int kMarginV = 4;
constexpr int kPad = 12;
constexpr int kAvatar = 44;
constexpr int kGap = 12;
} // namespace

ClientTile::ClientTile(QObject *parent)
    : ThemedItemDelegate(parent)
{
}

int ClientTile::rowHeight(const QModelIndex &) const
{
    // Every row gets the same height, which is what lets the clients tab turn on
    // setUniformItemSizes for its list.
    return height;
}

void ClientTile::paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    const AppTheme theme = AppTheme::darkTheme();
    // The card sits 16 px in from each side and 4 px from top and bottom, so neighbouring cards
    // are 8 px apart.
    const QRect card = rect.adjusted(kMarginH, kMarginV, -kMarginH, -kMarginV);
    tile::fillRounded(painter, card, theme.surface, 12);

    // A 44 px avatar square, centred on the card's middle and nudged 1 px down.
    const QRect avatar(card.left() + kPad, card.center().y() - kAvatar / 2 + 1, kAvatar, kAvatar);
    tile::fillRounded(painter, avatar, tile::tinted(theme.primary, 38), 12);
    tile::drawLine(painter, avatar, theme.font(18, QFont::Bold), theme.primary,
                   index.data(ClientListModel::AvatarLetterRole).toString(), Qt::AlignCenter, Qt::ElideNone);

    // drawChevron returns the chevron's left edge, which anchors the right column 8 px to its
    // left.
    const int chevronLeft = tile::drawChevron(painter, card.right() - kPad, card.center().y());

    // The right-hand column: as wide as its longer line.
    const QString services = index.data(ClientListModel::ServicesTextRole).toString();
    const QString created = index.data(ClientListModel::CreatedTextRole).toString();
    const QFont servicesFont = theme.font(13, QFont::DemiBold);
    const QFont createdFont = theme.font(12);
    const QFontMetrics servicesMetrics(servicesFont);
    const QFontMetrics createdMetrics(createdFont);
    // The column is as wide as the wider of its two lines, so both lines right-align on the same
    // edge and neither is cut.
    const int columnWidth = qMax(servicesMetrics.horizontalAdvance(services), createdMetrics.horizontalAdvance(created));
    const int columnRight = chevronLeft - 8;
    const int rightBlock = servicesMetrics.height() + 4 + createdMetrics.height();
    // The two lines and their 4 px gap are centred as one block on the card's middle.
    int y = card.center().y() - rightBlock / 2 + 1;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    tile::drawLine(painter, QRect(columnRight - columnWidth, y, columnWidth, servicesMetrics.height()), servicesFont,
                   theme.primary, services, right, Qt::ElideNone);
    y += servicesMetrics.height() + 4;
    tile::drawLine(painter, QRect(columnRight - columnWidth, y, columnWidth, createdMetrics.height()), createdFont,
                   theme.textMuted, created, right, Qt::ElideNone);

    // Name and e-mail fill what is left, each on one line cut with an ellipsis.
    const int textLeft = avatar.right() + 1 + kGap;
    // Clamped at 0: on a narrow row a wide service count or date can leave no room, and the name
    // and e-mail then get a zero-wide rect rather than a negative one.
    const int textWidth = qMax(0, columnRight - columnWidth - kGap - textLeft);
    const QFont nameFont = theme.font(16, QFont::DemiBold);
    const QFont emailFont = theme.font(13);
    const int nameHeight = QFontMetrics(nameFont).height();
    const int emailHeight = QFontMetrics(emailFont).height();
    // Name, a 2 px gap and the e-mail are centred as one block, the same way as the right column.
    y = card.center().y() - (nameHeight + 2 + emailHeight) / 2 + 1;
    tile::drawLine(painter, QRect(textLeft, y, textWidth, nameHeight), nameFont, theme.onColor,
                   index.data(ClientListModel::NameRole).toString());
    y += nameHeight + 2;
    tile::drawLine(painter, QRect(textLeft, y, textWidth, emailHeight), emailFont, theme.textSecondary,
                   index.data(ClientListModel::EmailRole).toString());
}

} // namespace quorvane
