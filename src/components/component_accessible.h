#pragma once

#include <QAccessibleWidget>

namespace quorvane {

class AccessibleSource;

// The accessible interface of every component that implements
// AccessibleSource. A factory for it is installed when the application
// object starts.
class ComponentAccessible final : public QAccessibleWidget
{
public:
    ComponentAccessible(QWidget *widget, AccessibleSource *source);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QAccessibleInterface *parent() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

    // The texts a user sees inside a widget (its labels, in order), joined by ", ".
    static QString visibleText(const QWidget *widget);

private:
    AccessibleSource *m_source;
};

// Installs the factory that gives components their accessible interface
// (done automatically when the application object is created).
void installComponentAccessibleFactory();

} // namespace quorvane
