/*
 * Paints a Material icon centred in a fixed 48 × 48 button, over the base's focus ring. Each
 * setter stores its value and repaints.
 */
#include "components/icon_button.h"

#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QPainter>

namespace quorvane {

IconButton::IconButton(const QString &iconName, const QString &toolTip, QWidget *parent)
    : ButtonBase(QString(), parent)
    , m_iconName(iconName)
    , m_color(AppTheme::darkTheme().onColor)
{
    setToolTip(toolTip);
    setAccessibleName(toolTip);
    // The fixed size matches sizeHint, so layouts cannot stretch the target.
    setFixedSize(48, 48);
}

void IconButton::setIconName(const QString &name)
{
    m_iconName = name;
    update();
}

void IconButton::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void IconButton::setIconPixelSize(int size)
{
    m_iconSize = size;
    update();
}

void IconButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A radius of half the width makes the focus ring round.
    paintFocusRing(p, width() / 2);
    // While busy the icon is left out.
    if (isBusy())
        return;
    QColor fg = m_color;
    // Disabled icons are drawn at 38% opacity of the chosen colour.
    if (!isEnabled())
        fg.setAlphaF(0.38f);
    const QPixmap pm = materialIconPixmap(m_iconName, fg, m_iconSize, devicePixelRatioF());
    // For example, a 24-pixel icon in the 48-pixel button starts at 12, 12.
    p.drawPixmap((width() - m_iconSize) / 2, (height() - m_iconSize) / 2, pm);
}

} // namespace quorvane
