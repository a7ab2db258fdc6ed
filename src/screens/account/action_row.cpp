/*
 * Builds an activatable list row with a chevron at its right, and sends an accessibility press to
 * the same activated signal a tap uses, unless the row is disabled or busy.
 */
#include "screens/account/action_row.h"

#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QLabel>

namespace quorvane {

ActionRow::ActionRow(const QString &iconName, const QString &title, const QString &subtitle, QWidget *parent)
    : ListTile(iconName, title, parent)
{
    setSubtitle(subtitle);
    auto *chevron = new QLabel;
    chevron->setObjectName(QStringLiteral("rowChevron"));
    // The pixmap is drawn at the device pixel ratio so the chevron stays sharp on high-density
    // screens.
    chevron->setPixmap(materialIconPixmap(QStringLiteral("chevron_right"), AppTheme::darkTheme().textMuted, 22,
                                          devicePixelRatioF()));
    chevron->setFixedSize(22, 22);
    setTrailing(chevron);
    setActs(true);
    setCursor(Qt::PointingHandCursor);
}

void ActionRow::setDestructive(bool destructive)
{
    // An invalid QColor clears the accent, so passing false returns the row to its normal colours.
    setAccent(destructive ? AppTheme::darkTheme().error : QColor());
}

QStringList ActionRow::accessibleActionNames() const
{
    return {QAccessibleActionInterface::pressAction()};
}

void ActionRow::doAccessibleAction(const QString &name)
{
    if (name == QAccessibleActionInterface::pressAction() && isEnabled() && !isBusy())
        Q_EMIT activated();
}

} // namespace quorvane
