#include "screens/clients/client_tile.h"

#include "screens/clients/client_list_model.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QPainter>

namespace quorvane {

namespace {
constexpr int kMarginH = 16;
constexpr int kMarginV = 4;
constexpr int kPad = 12;
constexpr int kAvatar = 44;
constexpr int kGap = 12;
constexpr int kChevron = 20;
} // namespace

ClientTile::ClientTile(QObject *parent)
    : ThemedItemDelegate(parent)
{
}

int ClientTile::rowHeight(const QModelIndex &) const
{
    return height;
}

void ClientTile::paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    const AppTheme theme = AppTheme::darkTheme();
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QRect card = rect.adjusted(kMarginH, kMarginV, -kMarginH, -kMarginV);
    painter->setPen(Qt::NoPen);
    painter->setBrush(theme.surface);
    painter->drawRoundedRect(card, 12, 12);

    const QRect avatar(card.left() + kPad, card.center().y() - kAvatar / 2 + 1, kAvatar, kAvatar);
    QColor tint = theme.primary;
    tint.setAlpha(38);
    painter->setBrush(tint);
    painter->drawRoundedRect(avatar, 12, 12);
    painter->setFont(theme.font(18, QFont::Bold));
    painter->setPen(theme.primary);
    painter->drawText(avatar, Qt::AlignCenter, index.data(ClientListModel::AvatarLetterRole).toString());

    const int chevronLeft = card.right() - kPad - kChevron + 1;
    painter->drawPixmap(chevronLeft, card.center().y() - kChevron / 2 + 1,
                        materialIconPixmap(QStringLiteral("chevron_right"), theme.textMuted, kChevron, dpr));

    // The right-hand column: as wide as its longer line.
    const QString services = index.data(ClientListModel::ServicesTextRole).toString();
    const QString created = index.data(ClientListModel::CreatedTextRole).toString();
    const QFont servicesFont = theme.font(13, QFont::DemiBold);
    const QFont createdFont = theme.font(12);
    const QFontMetrics servicesMetrics(servicesFont);
    const QFontMetrics createdMetrics(createdFont);
    const int columnWidth = qMax(servicesMetrics.horizontalAdvance(services), createdMetrics.horizontalAdvance(created));
    const int columnRight = chevronLeft - 8;
    const int rightBlock = servicesMetrics.height() + 4 + createdMetrics.height();
    int y = card.center().y() - rightBlock / 2 + 1;
    painter->setFont(servicesFont);
    painter->setPen(theme.primary);
    painter->drawText(QRect(columnRight - columnWidth, y, columnWidth, servicesMetrics.height()),
                      Qt::AlignRight | Qt::AlignVCenter, services);
    y += servicesMetrics.height() + 4;
    painter->setFont(createdFont);
    painter->setPen(theme.textMuted);
    painter->drawText(QRect(columnRight - columnWidth, y, columnWidth, createdMetrics.height()),
                      Qt::AlignRight | Qt::AlignVCenter, created);

    // Name and e-mail fill what is left, each on one line cut with an ellipsis.
    const int textLeft = avatar.right() + 1 + kGap;
    const int textWidth = qMax(0, columnRight - columnWidth - kGap - textLeft);
    const QFont nameFont = theme.font(16, QFont::DemiBold);
    const QFont emailFont = theme.font(13);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics emailMetrics(emailFont);
    const int leftBlock = nameMetrics.height() + 2 + emailMetrics.height();
    y = card.center().y() - leftBlock / 2 + 1;
    painter->setFont(nameFont);
    painter->setPen(theme.onColor);
    painter->drawText(QRect(textLeft, y, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(index.data(ClientListModel::NameRole).toString(), Qt::ElideRight, textWidth));
    y += nameMetrics.height() + 2;
    painter->setFont(emailFont);
    painter->setPen(theme.textSecondary);
    painter->drawText(QRect(textLeft, y, textWidth, emailMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      emailMetrics.elidedText(index.data(ClientListModel::EmailRole).toString(), Qt::ElideRight, textWidth));
}

} // namespace quorvane
