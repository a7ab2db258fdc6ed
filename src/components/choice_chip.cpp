/*
 * Implements a checkable, pill-shaped button. The constructor fixes its font, and sizeHint derives
 * the width from the label's advance and the theme paddings. paintEvent draws the border, a fill
 * chosen by the checked state, a keyboard focus ring and the centred label. Enter clicks like
 * Space, and focusInEvent records Tab focus for the ring.
 */
#include "components/choice_chip.h"

#include "theme/app_theme.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

namespace quorvane {

ChoiceChip::ChoiceChip(const QString &label, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(label);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover, false);
    setFont(AppTheme::darkTheme().font(14, QFont::Medium));
    // A fixed policy keeps each chip at its sizeHint, so the flow layout wraps whole chips.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ChoiceChip::sizeHint() const
{
    const AppTheme theme = AppTheme::darkTheme();
    const QFontMetrics fm(font());
    // With a label advance of 50 and paddings of 12 and 8, the hint is 76 × 38. The height does
    // not depend on the font.
    return {fm.horizontalAdvance(text()) + 2 * theme.chipPaddingH + 2, 20 + 2 * theme.chipPaddingV + 2};
}

QStringList ChoiceChip::accessibleActionNames() const
{
    return {QAccessibleActionInterface::pressAction()};
}

void ChoiceChip::doAccessibleAction(const QString &name)
{
    if (name == QAccessibleActionInterface::pressAction() && isEnabled())
        click();
}

void ChoiceChip::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ChoiceChip::focusInEvent(QFocusEvent *event)
{
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void ChoiceChip::paintEvent(QPaintEvent *)
{
    const AppTheme theme = AppTheme::darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A disabled chip is drawn entirely at 38% opacity.
    if (!isEnabled())
        p.setOpacity(0.38);
    // The half-pixel inset puts the 1 px border on pixel centres, so the line stays sharp.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The radius is capped at half the height, so the corners of a short chip meet in a full round
    // end.
    const qreal radius = qMin<qreal>(theme.chipRadius, r.height() / 2);
    p.setPen(QPen(theme.line, 1));
    p.setBrush(isChecked() ? theme.primary : theme.surface);
    p.drawRoundedRect(r, radius, radius);
    if (hasFocus() && m_keyboardFocus) {
        QColor ring = theme.onColor;
        ring.setAlpha(160);
        p.setPen(QPen(ring, 1.5));
        p.setBrush(Qt::NoBrush);
        // The ring sits 1 px inside the border, with a radius 1 smaller so the two curves stay
        // parallel.
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
    p.setFont(font());
    p.setPen(theme.onColor);
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace quorvane
