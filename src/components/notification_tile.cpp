/*
 * An item delegate that lays out and paints one notification row: a tinted square with the type's
 * icon at the left, then the title, at most two wrapped message lines and a relative time.
 * rowHeight and paintRow use the same fonts, paddings, gaps and text width, so the height reserved
 * matches what is drawn. Both take the width from the list's viewport, so row heights follow the
 * list's width. formatTimestamp is also used by the list model for its accessible text.
 */
#include "components/notification_tile.h"

#include "components/tile_painter.h"
#include "components/notification_list_model.h"
#include "theme/date_formats.h"
#include "theme/app_theme.h"

#include <QListView>
#include <QPainter>

namespace quorvane {

namespace {
// Horizontal and vertical row padding, the icon square's side, and the gap between square and
// text, all in pixels; the text width and row height are derived from them.
constexpr int kPadH = 16;
constexpr int kPadV = 12;
constexpr int kSquare = 40;
constexpr int kGap = 12;
// Pixel sizes of the title, message and time fonts.
constexpr int kTitlePx = 15;
constexpr int kMessagePx = 13;
constexpr int kTimePx = 11;
} // namespace

NotificationTile::NotificationTile(QListView *view)
    : ThemedItemDelegate(view)
    , m_view(view)
{
}

QString NotificationTile::formatTimestamp(const QDateTime &timestamp, const QDateTime &now)
{
    // Every count is cut toward zero.
    const qint64 minutes = timestamp.msecsTo(now) / 60000;
    // Because of the cut toward zero, a timestamp up to a minute ahead gives 0 and reads "0m ago".
    // Only one a full minute or more ahead gives a negative count.
    if (minutes < 0)
        return QStringLiteral("just now");
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral("m ago");
    // 90 minutes gives "1h ago" and 1439 minutes gives "23h ago". From 1440 minutes on, the local
    // month, day and time are shown.
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return QString::number(hours) + QStringLiteral("h ago");
    return formatMonthDayTime(timestamp.toLocalTime());
}

QColor NotificationTile::typeColor(NotificationType type)
{
    const AppTheme theme = AppTheme::darkTheme();
    switch (type) {
    case NotificationType::storefrontSale:
        return QColor(0x22, 0xC5, 0x5E);
    case NotificationType::newClient:
    case NotificationType::serviceActivated:
    case NotificationType::renewal:
        return QColor(0x3B, 0x82, 0xF6);
    case NotificationType::paymentFailed:
        return QColor(0xEF, 0x44, 0x44);
    case NotificationType::lowBalance:
        return QColor(0xF9, 0x73, 0x16);
    case NotificationType::announcement:
        break;
    }
    // Announcements fall through to the theme's primary colour.
    return theme.primary;
}

QString NotificationTile::typeIconName(NotificationType type)
{
    switch (type) {
    case NotificationType::storefrontSale:
        return QStringLiteral("storefront");
    case NotificationType::newClient:
        return QStringLiteral("person_add");
    case NotificationType::serviceActivated:
        return QStringLiteral("check_circle");
    case NotificationType::paymentFailed:
        return QStringLiteral("error");
    case NotificationType::lowBalance:
        return QStringLiteral("account_balance_wallet");
    case NotificationType::renewal:
        return QStringLiteral("sync");
    case NotificationType::announcement:
        break;
    }
    return QStringLiteral("campaign");
}

int NotificationTile::textWidth() const
{
    // Without a view the width falls back to 400, which leaves 400 - 32 - 40 - 12 = 316 px for
    // text.
    const int width = m_view ? m_view->viewport()->width() : 400;
    return width - 2 * kPadH - kSquare - kGap;
}

int NotificationTile::messageLines(const QString &message) const
{
    const AppTheme theme = AppTheme::darkTheme();
    // Counts the message's lines at the text width that paintRow uses, with the same limit of 2.
    return int(tile::textLines(message, theme.font(kMessagePx), textWidth(), 2).size());
}

int NotificationTile::rowHeight(const QModelIndex &index) const
{
    const AppTheme theme = AppTheme::darkTheme();
    const int title = QFontMetrics(theme.font(kTitlePx, QFont::DemiBold)).height();
    const int line = QFontMetrics(theme.font(kMessagePx)).height();
    const int time = QFontMetrics(theme.font(kTimePx)).height();
    const int lines = messageLines(index.data(NotificationListModel::MessageRole).toString());
    // The title, a 2 px gap, the message lines, a 4 px gap and the time, in the order paintRow
    // draws them. The 40 px icon square is the minimum, and 12 px of padding is added above and
    // below.
    const int text = title + 2 + lines * line + 4 + time;
    return 2 * kPadV + qMax(kSquare, text);
}

void NotificationTile::paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    // The notification is read straight from NotificationListModel; with any other model nothing
    // is painted.
    const auto *model = qobject_cast<const NotificationListModel *>(index.model());
    if (!model)
        return;
    const AppNotification &notification = model->at(index.row());
    const AppTheme theme = AppTheme::darkTheme();
    const QRect row = rect;
    const QColor color = typeColor(notification.type());
    if (index.data(NotificationListModel::HighlightedRole).toBool()) {
        // The notification a desktop notification's click led to: a tinted
        // card in the accent colour, outlined, behind the row.
        const QRectF card = QRectF(row).adjusted(6.5, 2.5, -6.5, -2.5);
        // save and restore keep the outline pen, tinted brush and antialiasing out of the rest of
        // the row's painting.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(theme.primary, 1.5));
        painter->setBrush(tile::tinted(theme.primary, 40));
        painter->drawRoundedRect(card, 12, 12);
        painter->restore();
    }
    const QRect square(row.left() + kPadH, row.top() + kPadV, kSquare, kSquare);
    tile::fillRounded(painter, square, tile::tinted(color, 30), 10);
    const int icon = 22;
    tile::drawIcon(painter, QPoint(square.left() + (kSquare - icon) / 2, square.top() + (kSquare - icon) / 2),
                   typeIconName(notification.type()), color, icon);

    // square.right() is the last pixel column inside the square, hence the +1 before the gap.
    const int x = square.right() + 1 + kGap;
    const int width = textWidth();
    int y = row.top() + kPadV;

    const QFont titleFont = theme.font(kTitlePx, QFont::DemiBold);
    const int titleHeight = QFontMetrics(titleFont).height();
    tile::drawLine(painter, QRect(x, y, width, titleHeight), titleFont, Qt::white, notification.title());
    y += titleHeight + 2;

    const QFont messageFont = theme.font(kMessagePx);
    const int lineHeight = QFontMetrics(messageFont).height();
    // The same limit of 2 as in messageLines, so the lines drawn fill exactly the height rowHeight
    // reserved.
    for (const QString &line : tile::textLines(notification.message(), messageFont, width, 2)) {
        tile::drawLine(painter, QRect(x, y, width, lineHeight), messageFont, theme.textSecondary, line,
                       Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideNone);
        y += lineHeight;
    }
    y += 4;

    const QFont timeFont = theme.font(kTimePx);
    tile::drawLine(painter, QRect(x, y, width, QFontMetrics(timeFont).height()), timeFont, theme.textMuted,
                   formatTimestamp(notification.timestamp(), QDateTime::currentDateTime()),
                   Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideNone);
}

} // namespace quorvane
