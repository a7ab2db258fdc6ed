/*
 * Implements one checkable tab of the bottom bar. The constructor stores both icon names, and
 * setBadgeCount keeps a non-negative count that is also copied into the accessible description.
 * paintEvent draws the icon, label, badge and focus ring from the checked state and those fields.
 * Enter and Return click the item just as Space does. focusInEvent records whether focus came from
 * Tab, so the ring is painted only for keyboard focus.
 */
#include "components/bottom_nav_item.h"

#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

namespace quorvane {

BottomNavItem::BottomNavItem(const QString &label, const QString &outlinedIcon, const QString &filledIcon, QWidget *parent)
    : QAbstractButton(parent)
    , m_outlined(outlinedIcon)
    , m_filled(filledIcon)
{
    setText(label);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // With hover events off, the item is not repainted as the pointer crosses it; nothing in
    // paintEvent depends on hover.
    setAttribute(Qt::WA_Hover, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void BottomNavItem::setBadgeCount(int count)
{
    // Negative counts become 0, so a count of -3 hides the badge just as 0 does.
    m_badge = qMax(0, count);
    // Screen readers get the badge count as the description, and clearing it at 0 keeps an old
    // number from being read.
    setAccessibleDescription(m_badge > 0 ? badgeText() : QString());
    update();
}

QString BottomNavItem::badgeText() const
{
    if (m_badge <= 0)
        return {};
    // The count is shown whole, without a cap.
    return QString::number(m_badge);
}

void BottomNavItem::addAccessibleState(QAccessible::State &state) const
{
    state.selectable = true;
    state.selected = isChecked();
}

QStringList BottomNavItem::accessibleActionNames() const
{
    return {QAccessibleActionInterface::pressAction()};
}

void BottomNavItem::doAccessibleAction(const QString &name)
{
    if (name == QAccessibleActionInterface::pressAction())
        click();
}

void BottomNavItem::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void BottomNavItem::focusInEvent(QFocusEvent *event)
{
    // A mouse click or programmatic focus sets this to false, so only Tab or Backtab focus shows
    // the ring.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void BottomNavItem::paintEvent(QPaintEvent *)
{
    const AppTheme theme = AppTheme::darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    const QColor fg = selected ? theme.primary : theme.textMuted;

    const QFont labelFont = theme.font(theme.navLabelFontSize, selected ? QFont::DemiBold : QFont::Normal);
    const QFontMetrics fm(labelFont);
    const int iconSize = theme.iconSize;
    const int gap = 4;
    // The icon, a 4 px gap and one label line form a block centred vertically. For example, a
    // height of 64, an icon of 24 and a label height of 16 give a block of 44 and a top of 10.
    const int blockHeight = iconSize + gap + fm.height();
    const int top = (height() - blockHeight) / 2;
    const int iconX = (width() - iconSize) / 2;

    p.drawPixmap(iconX, top, materialIconPixmap(selected ? m_filled : m_outlined, fg, iconSize, devicePixelRatioF()));
    p.setFont(labelFont);
    p.setPen(fg);
    // The label is elided to the width minus 4 px, so a long label ends in an ellipsis instead of
    // being clipped.
    p.drawText(QRect(0, top + iconSize + gap, width(), fm.height()), Qt::AlignHCenter | Qt::AlignTop,
               fm.elidedText(text(), Qt::ElideRight, width() - 4));

    if (m_badge > 0) {
        const QFont badgeFont = theme.font(10, QFont::Bold);
        const QFontMetrics bfm(badgeFont);
        const QString t = badgeText();
        const int h = 16;
        // The badge is at least as wide as it is tall, so a short count gives a circle and a
        // longer one a pill. Text 20 px wide gives 28.
        const int w = qMax(h, bfm.horizontalAdvance(t) + 8);
        // The badge is set 6 px into the icon's right edge and 4 px above its top, so it overlaps
        // the icon's corner.
        const QRectF badge(iconX + iconSize - 6, top - 4, w, h);
        p.setPen(Qt::NoPen);
        p.setBrush(theme.attention);
        p.drawRoundedRect(badge, h / 2.0, h / 2.0);
        p.setFont(badgeFont);
        p.setPen(theme.onColor);
        p.drawText(badge, Qt::AlignCenter, t);
    }

    if (hasFocus() && m_keyboardFocus) {
        QColor ring = theme.onColor;
        ring.setAlpha(120);
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        // The ring is inset 4 px with radius 12. It is drawn last, so it lies over the icon and
        // badge.
        p.drawRoundedRect(QRectF(rect()).adjusted(4, 4, -4, -4), 12, 12);
    }
}

} // namespace quorvane
