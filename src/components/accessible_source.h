#pragma once

#include <QAccessible>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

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
    // Widgets read as this one's first children although they sit elsewhere:
    // a widget placed in a list's row, which Qt reads as an empty row.
    virtual QList<QWidget *> accessibleLeadingChildren() const { return {}; }
    // The widget read as this one's parent, when it is not the parent widget
    // (the other half of accessibleLeadingChildren).
    virtual QWidget *accessibleParentWidget() const { return nullptr; }

protected:
    // Installs the accessibility factory for components on first use.
    AccessibleSource();
    AccessibleSource(const AccessibleSource &) = default;
    AccessibleSource &operator=(const AccessibleSource &) = default;
};

} // namespace quorvane
