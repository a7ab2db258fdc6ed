/*
 * Paints a fixed-size round button in the theme's primary colour with a white send icon centred on
 * it. While busy it stops after the circle and focus ring.
 */
#include "screens/support/send_button.h"

#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QPainter>

namespace quorvane {

SendButton::SendButton(QWidget *parent)
    : ButtonBase(QString(), parent)
{
    setToolTip(QStringLiteral("Send"));
    setAccessibleName(QStringLiteral("Send"));
    setFixedSize(diameter, diameter);
}

void SendButton::paintEvent(QPaintEvent *)
{
    const AppTheme theme = AppTheme::darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = theme.primary;
    // Dimmed only when disabled and not busy, so a busy button keeps its full colour.
    if (!isEnabled() && !isBusy())
        fill.setAlphaF(0.5f);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(rect());
    paintFocusRing(p, width() / 2);
    if (isBusy())
        return;
    constexpr int icon = 20;
    // The icon is nudged one pixel to the right of true centre.
    p.drawPixmap((width() - icon) / 2 + 1, (height() - icon) / 2,
                 materialIconPixmap(QStringLiteral("send"), Qt::white, icon, devicePixelRatioF()));
}

} // namespace quorvane
