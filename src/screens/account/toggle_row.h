#pragma once

#include "components/list_tile.h"

namespace quorvane {

class ToggleSwitch;

// A row with a switch at its right. The switch shows what the page holds
// (`setChecked`), never the user's wish: a click, Space or Enter asks for the
// other position (`toggleRequested`) and the page answers with setChecked once
// the change is confirmed. While busy a progress circle stands in its place.
class ToggleRow final : public ListTile
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToggleRow)

public:
    ToggleRow(const QString &iconName, const QString &title, const QString &subtitle, QWidget *parent = nullptr);

    bool isChecked() const;
    void setChecked(bool checked);
    ToggleSwitch *toggleSwitch() const { return m_switch; }

    QAccessible::Role accessibleRole() const override { return QAccessible::CheckBox; }
    void addAccessibleState(QAccessible::State &state) const override;
    QStringList accessibleActionNames() const override;
    void doAccessibleAction(const QString &name) override;

Q_SIGNALS:
    void toggleRequested(bool checked);

private:
    ToggleSwitch *m_switch;
};

} // namespace quorvane
