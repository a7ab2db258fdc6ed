/*
 * Makes a list row into a switch row that never flips itself. A click, a key or the accessibility
 * toggle only asks for the opposite position through toggleRequested. The shown position changes
 * only when setChecked is called.
 */
#include "screens/account/toggle_row.h"

#include "components/toggle_switch.h"

namespace quorvane {

ToggleRow::ToggleRow(const QString &iconName, const QString &title, const QString &subtitle, QWidget *parent)
    : ListTile(iconName, title, parent)
    , m_switch(new ToggleSwitch(title))
{
    setSubtitle(subtitle);
    // The row is the control: the switch only shows the position, so that a
    // click on it cannot flip it ahead of the backend's answer.
    m_switch->setObjectName(QStringLiteral("rowSwitch"));
    m_switch->setCheckable(true);
    m_switch->setFocusPolicy(Qt::NoFocus);
    m_switch->setAttribute(Qt::WA_TransparentForMouseEvents);
    setTrailing(m_switch);
    setActs(true);
    setCursor(Qt::PointingHandCursor);
    // Asks for the opposite of the position shown now, not of any earlier request still waiting
    // for an answer.
    connect(this, &ListTile::activated, this, [this] { Q_EMIT toggleRequested(!isChecked()); });
}

bool ToggleRow::isChecked() const
{
    return m_switch->isChecked();
}

void ToggleRow::setChecked(bool checked)
{
    // An unchanged position returns early, so no checked-state event reaches assistive tools.
    if (m_switch->isChecked() == checked)
        return;
    m_switch->setChecked(checked);
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void ToggleRow::addAccessibleState(QAccessible::State &state) const
{
    ListTile::addAccessibleState(state);
    state.checkable = true;
    state.checked = isChecked();
}

QStringList ToggleRow::accessibleActionNames() const
{
    return {QAccessibleActionInterface::toggleAction()};
}

void ToggleRow::doAccessibleAction(const QString &name)
{
    // A disabled or busy row ignores the action.
    if (name == QAccessibleActionInterface::toggleAction() && isEnabled() && !isBusy())
        Q_EMIT toggleRequested(!isChecked());
}

} // namespace quorvane
