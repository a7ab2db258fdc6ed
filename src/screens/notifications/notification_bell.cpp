/*
 * A button that draws a bell icon with an unread-count badge and opens the notifications sheet
 * when clicked. It watches the notifications provider, and each change reads the unread count. A
 * rise in the count starts a bounce animation that scales the badge out to 1.3 and back,
 * repainting at each step. The badge text caps at "99+", and the accessible fallback name adds the
 * same text to the tooltip.
 */
#include "screens/notifications/notification_bell.h"

#include "providers/notifications_provider.h"
#include "providers/provider_watch.h"
#include "screens/notifications/notifications_sheet.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QPainter>
#include <QVariantAnimation>

namespace quorvane {

namespace {
// The badge's height, and its smallest width, in pixels.
constexpr int kBadgeMin = 18;
}

NotificationBell::NotificationBell(QWidget *parent)
    : ButtonBase(QString(), parent)
    , m_bounce(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("notificationBell"));
    setToolTip(QStringLiteral("Notifications"));
    setCursor(Qt::PointingHandCursor);
    m_bounce->setStartValue(1.0);
    m_bounce->setEndValue(1.3);
    m_bounce->setDuration(600);
    m_bounce->setEasingCurve(QEasingCurve::OutElastic);
    // Each animation step only stores the scale and schedules a repaint; paintEvent applies the
    // scale.
    connect(m_bounce, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_badgeScale = value.toDouble();
        update();
    });
    // Out to 1.3, then the same way back to 1.0.
    connect(m_bounce, &QVariantAnimation::finished, this, [this] {
        if (m_bounce->direction() == QAbstractAnimation::Forward) {
            m_bounce->setDirection(QAbstractAnimation::Backward);
            m_bounce->start();
        }
    });
    connect(this, &ButtonBase::clicked, this, [this] { showNotificationsSheet(this); });

    // The watch covers later changes; the direct call picks up the count already there.
    watch(notificationsProvider, this, [this] { onStateChanged(); });
    onStateChanged();
}

void NotificationBell::onStateChanged()
{
    const int count = Registry::instance().read(notificationsProvider).state().unreadCount();
    if (count == m_unreadCount)
        return; // the 15-second refreshes mostly bring the same count: nothing to redraw
    m_unreadCount = count;
    // Only a rise bounces: 3 to 5 bounces the badge, while 5 to 2 only redraws it.
    if (m_unreadCount > m_lastUnreadCount)
        bounce();
    m_lastUnreadCount = m_unreadCount;
    update();
}

void NotificationBell::bounce()
{
    ++m_bounceCount;
    // Forward is set every time, so a bounce caught on its way back heads out to 1.3 again.
    m_bounce->setDirection(QAbstractAnimation::Forward);
    // A bounce that is under way turns round and goes out again from where it is.
    if (m_bounce->state() != QAbstractAnimation::Running)
        m_bounce->start();
}

QString NotificationBell::badgeText() const
{
    if (m_unreadCount <= 0)
        return QString();
    // Counts of 100 or more show "99+", so 150 reads "99+" and 42 reads "42".
    return m_unreadCount >= 100 ? QStringLiteral("99+") : QString::number(m_unreadCount);
}

QString NotificationBell::accessibleFallbackName() const
{
    if (m_unreadCount <= 0)
        return toolTip();
    // With 3 unread this reads "Notifications, 3 unread"; with none, it is just the tooltip.
    return toolTip() + QStringLiteral(", ") + badgeText() + QStringLiteral(" unread");
}

void NotificationBell::paintEvent(QPaintEvent *)
{
    const AppTheme theme = AppTheme::darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintFocusRing(p, height() / 2);
    const int iconSize = 24;
    // A 24-pixel icon centred in the button.
    const QRect iconRect((width() - iconSize) / 2, (height() - iconSize) / 2, iconSize, iconSize);
    p.drawPixmap(iconRect.topLeft(),
                 materialIconPixmap(QStringLiteral("notifications_none"), Qt::white, iconSize, devicePixelRatioF()));

    const QString text = badgeText();
    if (text.isEmpty())
        return;
    QFont font = theme.font(10, QFont::Bold);
    const QFontMetrics metrics(font);
    // The text's width plus 8 pixels of padding, but never narrower than 18. A single digit stays
    // an 18-pixel circle, while "99+" widens it into a pill.
    const int badgeWidth = qMax(kBadgeMin, metrics.horizontalAdvance(text) + 8);
    // Its right edge sits 6 pixels past the icon's right edge and its top 6 pixels above the icon,
    // so the badge overlaps the bell's upper-right corner.
    const QRectF badge(iconRect.right() + 6 - badgeWidth, iconRect.top() - 6, badgeWidth, kBadgeMin);
    p.save();
    // Translating to the centre, scaling, then translating back makes the bounce grow the badge
    // around its own centre.
    p.translate(badge.center());
    p.scale(m_badgeScale, m_badgeScale);
    p.translate(-badge.center());
    p.setPen(Qt::NoPen);
    p.setBrush(theme.primary);
    // A corner radius of half the height rounds the ends fully.
    p.drawRoundedRect(badge, kBadgeMin / 2.0, kBadgeMin / 2.0);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter, text);
    p.restore();
}

} // namespace quorvane
