/*
 * Wraps one child widget in a margin-free layout and turns a left click, Return, Enter, Space or
 * the accessibility press action into one call of the stored action. setOnTap decides whether the
 * wrapper is interactive at all: with no action it takes no focus, shows the arrow cursor, reports
 * itself as a grouping with no actions and ignores mouse presses and releases so they reach the
 * parent. Every path to the action goes through tap().
 */
#include "components/tap_scale.h"

#include "components/component_accessible.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace quorvane {

TapScale::TapScale(QWidget *child, Action onTap, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    // The wrapper takes the child's size policy so that a layout sizes it as it would the bare
    // child.
    setSizePolicy(child->sizePolicy());
    setOnTap(std::move(onTap));
}

void TapScale::setOnTap(Action onTap)
{
    m_onTap = std::move(onTap);
    setFocusPolicy(m_onTap ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TapScale::tap()
{
    if (m_onTap) {
        const Action action = m_onTap; // the action may replace or delete this wrapper
        action();
    }
}

QAccessible::Role TapScale::accessibleRole() const
{
    return m_onTap ? QAccessible::Button : QAccessible::Grouping;
}

QString TapScale::accessibleFallbackName() const
{
    return ComponentAccessible::visibleText(m_child);
}

QStringList TapScale::accessibleActionNames() const
{
    if (!m_onTap)
        return {};
    return {QAccessibleActionInterface::pressAction()};
}

void TapScale::doAccessibleAction(const QString &name)
{
    if (name == QAccessibleActionInterface::pressAction())
        tap();
}

void TapScale::mousePressEvent(QMouseEvent *event)
{
    // Only the press is recorded here; the action waits for the release.
    if (m_onTap && event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    // An ignored press goes on to the parent widget, as does every press when there is no action.
    event->ignore();
}

void TapScale::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_onTap && m_pressed && event->button() == Qt::LeftButton) {
        m_pressed = false;
        event->accept();
        // A release outside the wrapper still ends the press but runs nothing, so pressing,
        // dragging off and letting go cancels the tap.
        if (rect().contains(event->position().toPoint()))
            tap();
        return;
    }
    event->ignore();
}

void TapScale::keyPressEvent(QKeyEvent *event)
{
    if (m_onTap && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        event->accept();
        tap();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quorvane
