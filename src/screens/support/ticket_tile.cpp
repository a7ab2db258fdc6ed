/*
 * Paints one ticket row as a rounded card, using the model's subject, status label, status colour
 * and update-time roles. The subject sits on top, with a pill badge under it and the update time
 * beside the badge; a chevron sits at the right. Every row has the same height: the card plus a
 * gap split evenly above and below it.
 */
#include "screens/support/ticket_tile.h"

#include "components/tile_painter.h"
#include "screens/support/ticket_list_model.h"
#include "theme/app_theme.h"

#include <QPainter>

namespace quorvane {

namespace {
constexpr int kPad = 16;
constexpr int kSubjectPx = 15;
constexpr int kBadgePx = 11;
constexpr int kTimePx = 12;
constexpr int kBadgePadH = 10;
constexpr int kBadgePadV = 4;
} // namespace

TicketTile::TicketTile(QObject *parent)
    : ThemedItemDelegate(parent)
{
}

int TicketTile::rowHeight(const QModelIndex &) const
{
    // Gives every row the same height whatever the index: 76 + 8 = 84px.
    return cardHeight + gap;
}

void TicketTile::paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    const AppTheme theme = AppTheme::darkTheme();
    // The card is inset kPad from each side and gap/2 from the row top, so in an 84px row it spans
    // 4..80, leaving 4px above and below.
    const QRect card(rect.left() + kPad, rect.top() + gap / 2, rect.width() - 2 * kPad, cardHeight);
    tile::fillRounded(painter, card, theme.surface, theme.cardRadius);

    const QRect inner = card.adjusted(kPad, 0, -kPad, 0);
    // The text area runs from the inner left edge to 8px short of the x that drawChevron returns.
    const int textWidth = tile::drawChevron(painter, inner.right(), inner.center().y()) - 8 - inner.left();

    const QFont subjectFont = theme.font(kSubjectPx, QFont::DemiBold);
    const int subjectHeight = QFontMetrics(subjectFont).height();
    const QFont badgeFont = theme.font(kBadgePx, QFont::DemiBold);
    const QFontMetrics badgeMetrics(badgeFont);
    const int badgeHeight = badgeMetrics.height() + 2 * kBadgePadV;
    // Centres the two-line block (subject, 8px space, badge) vertically on the card's middle.
    const int top = inner.center().y() - (subjectHeight + 8 + badgeHeight) / 2;
    tile::drawLine(painter, QRect(inner.left(), top, textWidth, subjectHeight), subjectFont, theme.onColor,
                   index.data(TicketListModel::SubjectRole).toString());

    // The badge: a pill in the status colour, as the shared StatusBadge draws it.
    const QString label = index.data(TicketListModel::StatusLabelRole).toString();
    const QColor color = index.data(TicketListModel::StatusColorRole).value<QColor>();
    // The badge sits 8px under the subject and is as wide as its label plus 10px of padding on
    // each side.
    const QRect badge(inner.left(), top + subjectHeight + 8, badgeMetrics.horizontalAdvance(label) + 2 * kBadgePadH,
                      badgeHeight);
    painter->setBrush(tile::tinted(color, 30));
    painter->setPen(QPen(tile::tinted(color, 80), 1));
    const qreal radius = badge.height() / 2.0;
    // The half-pixel inset keeps the 1px outline on pixel centres, and a radius of half the height
    // rounds both ends fully.
    painter->drawRoundedRect(QRectF(badge).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // No eliding here, because the badge was sized to fit the whole label.
    tile::drawLine(painter, badge, badgeFont, color, label, Qt::AlignCenter, Qt::ElideNone);

    // QRect::right() is left + width - 1, so adding 1 gives the badge's real right edge; the time
    // starts 10px after it.
    const int timeLeft = badge.right() + 1 + 10;
    // qMax keeps the width at zero or more when a wide badge leaves no room before the chevron.
    tile::drawLine(painter, QRect(timeLeft, badge.top(), qMax(0, inner.left() + textWidth - timeLeft), badge.height()),
                   theme.font(kTimePx), theme.textSecondary, index.data(TicketListModel::UpdatedTextRole).toString());
}

} // namespace quorvane
