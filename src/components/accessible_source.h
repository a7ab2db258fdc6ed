#pragma once

#include <QAccessible>
#include <QString>
#include <QStringList>

namespace quorvane {

// Implemented by custom-painted components so that screen readers and UI
// automation (AT-SPI) see them as what they are: the component says its role,
// its name when none was set with setAccessibleName, extra states and actions.
class AccessibleSource
{
public:
    virtual ~AccessibleSource() = default;

    virtual QAccessible::Role accessibleRole() const = 0;
    // The name used when the widget has no accessibleName set.
    virtual QString accessibleFallbackName() const { return {}; }
    virtual void addAccessibleState(QAccessible::State &state) const { Q_UNUSED(state) }
    // Action names as QAccessibleActionInterface spells them (pressAction() ...).
    virtual QStringList accessibleActionNames() const { return {}; }
    virtual void doAccessibleAction(const QString &name) { Q_UNUSED(name) }

protected:
    // Installs the accessibility factory for components on first use.
    AccessibleSource();
    AccessibleSource(const AccessibleSource &) = default;
    AccessibleSource &operator=(const AccessibleSource &) = default;
};

} // namespace quorvane
