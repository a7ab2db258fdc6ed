/*
 * Gives each widget that also implements AccessibleSource an accessible interface that asks the
 * source first and falls back to Qt's widget behaviour. The factory is registered once, from the
 * AccessibleSource constructor. Qt calls it for each object that needs an interface, and it
 * answers only for widgets that are sources. Children are the source's leading widgets followed by
 * the widget's own, with indexes shifted to match.
 */
#include "components/component_accessible.h"

#include "components/accessible_source.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>

namespace quorvane {

ComponentAccessible::ComponentAccessible(QWidget *widget, AccessibleSource *source)
    : QAccessibleWidget(widget)
    , m_source(source)
{
}

QAccessible::Role ComponentAccessible::role() const
{
    return m_source->accessibleRole();
}

QString ComponentAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name) {
        // Name order: an explicitly set accessible name, then the source's fallback, then the tool
        // tip; other texts come from QAccessibleWidget.
        const QString set = widget()->accessibleName();
        if (!set.isEmpty())
            return set;
        const QString fallback = m_source->accessibleFallbackName();
        if (!fallback.isEmpty())
            return fallback;
        return widget()->toolTip();
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State ComponentAccessible::state() const
{
    // Button flags are filled in first so that the source's addAccessibleState can override them,
    // as a swatch does for checked.
    QAccessible::State s = QAccessibleWidget::state();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget())) {
        if (button->isCheckable()) {
            s.checkable = true;
            s.checked = button->isChecked();
        }
        s.pressed = button->isDown();
    }
    m_source->addAccessibleState(s);
    return s;
}

QStringList ComponentAccessible::actionNames() const
{
    // The source's actions come first; the widget's own are appended only if they are not already
    // named.
    QStringList names = m_source->accessibleActionNames();
    for (const QString &n : QAccessibleWidget::actionNames()) {
        if (!names.contains(n))
            names << n;
    }
    return names;
}

void ComponentAccessible::doAction(const QString &actionName)
{
    // A name that the source lists is handled by the source alone, never also by
    // QAccessibleWidget.
    if (m_source->accessibleActionNames().contains(actionName)) {
        m_source->doAccessibleAction(actionName);
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

QAccessibleInterface *ComponentAccessible::parent() const
{
    if (QWidget *other = m_source->accessibleParentWidget())
        return QAccessible::queryAccessibleInterface(other);
    return QAccessibleWidget::parent();
}

int ComponentAccessible::childCount() const
{
    // For example, two leading children and three own children give a count of five.
    return int(m_source->accessibleLeadingChildren().size()) + QAccessibleWidget::childCount();
}

QAccessibleInterface *ComponentAccessible::child(int index) const
{
    const QList<QWidget *> leading = m_source->accessibleLeadingChildren();
    if (index < 0)
        return nullptr;
    if (index < leading.size())
        return QAccessible::queryAccessibleInterface(leading.at(index));
    // With two leading children, index 3 maps to the widget's own child 1.
    return QAccessibleWidget::child(index - int(leading.size()));
}

int ComponentAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const QList<QWidget *> leading = m_source->accessibleLeadingChildren();
    if (child) {
        for (qsizetype i = 0; i < leading.size(); ++i) {
            if (child->object() == leading.at(i))
                return int(i);
        }
    }
    const int own = QAccessibleWidget::indexOfChild(child);
    // A negative "not found" result stays negative instead of being shifted.
    return own < 0 ? own : own + int(leading.size());
}

QString ComponentAccessible::visibleText(const QWidget *widget)
{
    QStringList parts;
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        if (!label->text().isEmpty())
            parts << label->text();
    }
    // findChildren searches all descendants, not only direct children; rich-text labels and labels
    // hidden relative to the widget are skipped.
    const auto labels = widget->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (label->isVisibleTo(widget) && !label->text().isEmpty() && label->textFormat() != Qt::RichText)
            parts << label->text();
    }
    return parts.join(QStringLiteral(", "));
}

namespace {

QAccessibleInterface *componentAccessibleFactory(const QString &key, QObject *object)
{
    Q_UNUSED(key)
    auto *source = dynamic_cast<AccessibleSource *>(object);
    if (!source || !object->isWidgetType())
        return nullptr;
    return new ComponentAccessible(static_cast<QWidget *>(object), source);
}

} // namespace

void installComponentAccessibleFactory()
{
    // A function-local static is initialised only once, so the factory is installed a single time
    // however many components are built.
    static const bool installed = [] {
        QAccessible::installFactory(componentAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed)
}

// The first component made installs the factory: every component is
// accessible without the start-up code having to remember it, and loading the
// library runs no code of ours (no start-up function or global constructor).
AccessibleSource::AccessibleSource()
{
    installComponentAccessibleFactory();
}

} // namespace quorvane
