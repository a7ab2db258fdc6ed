#pragma once

#include "components/list_tile.h"

namespace quorvane {

// A row that does something when activated, with a chevron at its right; a
// progress circle replaces the chevron while busy, and activation is then
// ignored. A destructive row shows its icon and title in red.
class ActionRow final : public ListTile
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActionRow)

public:
    ActionRow(const QString &iconName, const QString &title, const QString &subtitle = QString(),
              QWidget *parent = nullptr);

    void setDestructive(bool destructive);

    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    QStringList accessibleActionNames() const override;
    void doAccessibleAction(const QString &name) override;
};

} // namespace quorvane
