/*
 * Paints the round add button by hand. It draws a translucent shadow disc shifted downward, then
 * the brand-coloured disc raised above it, then the focus ring, and finally a white plus icon.
 * While the button is busy the icon is left out.
 */
#include "screens/clients/add_client_button.h"

#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QPainter>

namespace quorvane {

AddClientButton::AddClientButton(QWidget *parent)
    : ButtonBase(QString(), parent)
{
    setObjectName(QStringLiteral("addClientButton"));
    setToolTip(QStringLiteral("Add client"));
    setAccessibleName(QStringLiteral("Add client"));
    setFixedSize(diameter, diameter);
}

void AddClientButton::paintEvent(QPaintEvent *)
{
    const AppTheme theme = AppTheme::darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A soft shadow lifts the button off the rows it stands over.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    // The shadow's rectangle ends 3 pixels lower than the disc's, so 3 pixels of shadow show
    // beneath the disc.
    p.drawEllipse(QRectF(rect()).adjusted(2, 4, -2, 0));
    p.setBrush(theme.primary);
    p.drawEllipse(QRectF(rect()).adjusted(2, 1, -2, -3));
    paintFocusRing(p, width() / 2);
    if (isBusy())
        return;
    const int icon = 26;
    // The icon is centred, then lifted 1 pixel to sit on the raised disc. At 56 pixels: (56 - 26)
    // / 2 - 1 = 14.
    p.drawPixmap((width() - icon) / 2, (height() - icon) / 2 - 1,
                 materialIconPixmap(QStringLiteral("add"), Qt::white, icon, devicePixelRatioF()));
}

} // namespace quorvane
