#include "components/notification_bell.h"

#include "providers/notifications_provider.h"
#include "providers/provider_watch.h"
#include "components/notifications_sheet.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QPainter>
#include <QVariantAnimation>

namespace quorvane {

namespace {
constexpr int kGlyphSize = 24;
// Small enough that "99+" leaves most of the bell in view.
constexpr int kBadgeHeight = 14;
constexpr int kBadgeFontPx = 9;
constexpr int kBadgePadding = 3;
// The badge's left edge sits this far right of the glyph's middle, its top
// this far above the glyph: it marks the top-right corner.
constexpr int kBadgeFromMiddle = 2;
constexpr int kBadgeAbove = 6;

QFont badgeFont()
{
    return AppTheme::darkTheme().font(kBadgeFontPx, QFont::Bold);
}
} // namespace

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

    watch(notificationsProvider, this, [this] { onStateChanged(); });
    onStateChanged();
}

void NotificationBell::onStateChanged()
{
    const int count = Registry::instance().read(notificationsProvider).state().unreadCount();
    if (count == m_unreadCount)
        return; // the 15-second refreshes mostly bring the same count: nothing to redraw
    m_unreadCount = count;
    if (m_unreadCount > m_lastUnreadCount)
        bounce();
    m_lastUnreadCount = m_unreadCount;
    update();
}

void NotificationBell::bounce()
{
    ++m_bounceCount;
    m_bounce->setDirection(QAbstractAnimation::Forward);
    // A bounce that is under way turns round and goes out again from where it is.
    if (m_bounce->state() != QAbstractAnimation::Running)
        m_bounce->start();
}

QString NotificationBell::badgeText() const
{
    if (m_unreadCount <= 0)
        return QString();
    return m_unreadCount >= 100 ? QStringLiteral("99+") : QString::number(m_unreadCount);
}

QString NotificationBell::accessibleFallbackName() const
{
    if (m_unreadCount <= 0)
        return toolTip();
    return toolTip() + QStringLiteral(", ") + badgeText() + QStringLiteral(" unread");
}

QRect NotificationBell::glyphRect() const
{
    return {(width() - kGlyphSize) / 2, (height() - kGlyphSize) / 2, kGlyphSize, kGlyphSize};
}

QRectF NotificationBell::badgeRect() const
{
    const QString text = badgeText();
    if (text.isEmpty())
        return {};
    const QRect glyph = glyphRect();
    const int badgeWidth = qMax(kBadgeHeight, QFontMetrics(badgeFont()).horizontalAdvance(text) + 2 * kBadgePadding);
    // Kept inside the button, so a wide count is never cut off at its edge.
    const int left = qMin(glyph.center().x() + kBadgeFromMiddle, width() - badgeWidth);
    return {qreal(left), qreal(qMax(0, glyph.top() - kBadgeAbove)), qreal(badgeWidth), qreal(kBadgeHeight)};
}

void NotificationBell::paintEvent(QPaintEvent *)
{
    const AppTheme theme = AppTheme::darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintFocusRing(p, height() / 2);
    const QRect glyph = glyphRect();
    p.drawPixmap(glyph.topLeft(),
                 materialIconPixmap(QStringLiteral("notifications_none"), Qt::white, kGlyphSize, devicePixelRatioF()));

    const QRectF badge = badgeRect();
    if (badge.isEmpty())
        return;
    p.save();
    p.translate(badge.center());
    p.scale(m_badgeScale, m_badgeScale);
    p.translate(-badge.center());
    p.setPen(Qt::NoPen);
    p.setBrush(theme.primary);
    p.drawRoundedRect(badge, kBadgeHeight / 2.0, kBadgeHeight / 2.0);
    p.setFont(badgeFont());
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter, badgeText());
    p.restore();
}

} // namespace quorvane
