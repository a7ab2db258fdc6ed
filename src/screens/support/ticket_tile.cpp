#include "screens/support/ticket_tile.h"

#include "screens/support/ticket_list_model.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QPainter>

namespace quorvane {

namespace {
constexpr int kPad = 16;
constexpr int kChevron = 20;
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
    return cardHeight + gap;
}

void TicketTile::paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    const AppTheme theme = AppTheme::darkTheme();
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QRect card(rect.left() + kPad, rect.top() + gap / 2, rect.width() - 2 * kPad, cardHeight);
    painter->setPen(Qt::NoPen);
    painter->setBrush(theme.surface);
    painter->drawRoundedRect(card, theme.cardRadius, theme.cardRadius);

    const QRect inner = card.adjusted(kPad, 0, -kPad, 0);
    painter->drawPixmap(inner.right() - kChevron + 1, inner.center().y() - kChevron / 2 + 1,
                        materialIconPixmap(QStringLiteral("chevron_right"), theme.textMuted, kChevron, dpr));
    const int textWidth = inner.width() - kChevron - 8;

    const QFont subjectFont = theme.font(kSubjectPx, QFont::DemiBold);
    const QFontMetrics subjectMetrics(subjectFont);
    const QFont badgeFont = theme.font(kBadgePx, QFont::DemiBold);
    const QFontMetrics badgeMetrics(badgeFont);
    const int badgeHeight = badgeMetrics.height() + 2 * kBadgePadV;
    const int top = inner.center().y() - (subjectMetrics.height() + 8 + badgeHeight) / 2;

    painter->setFont(subjectFont);
    painter->setPen(theme.onColor);
    painter->drawText(QRect(inner.left(), top, textWidth, subjectMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      subjectMetrics.elidedText(index.data(TicketListModel::SubjectRole).toString(), Qt::ElideRight,
                                                textWidth));

    // The badge: a pill in the status colour, as the shared StatusBadge draws it.
    const QString label = index.data(TicketListModel::StatusLabelRole).toString();
    const QColor color = index.data(TicketListModel::StatusColorRole).value<QColor>();
    const int badgeTop = top + subjectMetrics.height() + 8;
    const QRect badge(inner.left(), badgeTop, badgeMetrics.horizontalAdvance(label) + 2 * kBadgePadH, badgeHeight);
    QColor fill = color;
    fill.setAlpha(30);
    QColor outline = color;
    outline.setAlpha(80);
    painter->setBrush(fill);
    painter->setPen(QPen(outline, 1));
    const qreal radius = badge.height() / 2.0;
    painter->drawRoundedRect(QRectF(badge).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter->setFont(badgeFont);
    painter->setPen(color);
    painter->drawText(badge, Qt::AlignCenter, label);

    const QFont timeFont = theme.font(kTimePx);
    const int timeLeft = badge.right() + 1 + 10;
    painter->setFont(timeFont);
    painter->setPen(theme.textSecondary);
    const QFontMetrics timeMetrics(timeFont);
    painter->drawText(QRect(timeLeft, badge.top(), qMax(0, inner.left() + textWidth - timeLeft), badge.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      timeMetrics.elidedText(index.data(TicketListModel::UpdatedTextRole).toString(), Qt::ElideRight,
                                             qMax(0, inner.left() + textWidth - timeLeft)));
}

} // namespace quorvane
