/*
 * Implements the behaviour shared by buttons. A small CircularProgress child, hidden at first, is
 * centred over the button and shown by setBusy. While the button is busy, mouse presses and
 * releases, Space, Enter and the accessible press are all swallowed. focusInEvent records Tab
 * focus, so paintFocusRing, which subclasses call while painting, draws only for keyboard focus.
 */
#include "components/button_base.h"

#include "components/circular_progress.h"
#include "theme/app_theme.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

namespace quorvane {

ButtonBase::ButtonBase(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(text);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover, false);
    // The indicator is created once as a child of the button; setBusy and resizeEvent keep it
    // centred.
    m_busyIndicator = new CircularProgress(CircularProgress::Size::Small, this);
    m_busyIndicator->hide();
}

ButtonBase::~ButtonBase() = default;

void ButtonBase::setBusy(bool busy)
{
    // Setting the same state again returns early, so no repeated accessibility event is sent.
    if (m_busy == busy)
        return;
    m_busy = busy;
    m_busyIndicator->setVisible(busy);
    placeBusyIndicator();
    update();
    QAccessible::State changed;
    // The event names the flag that changed; assistive tools read the new value through
    // addAccessibleState.
    changed.busy = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void ButtonBase::addAccessibleState(QAccessible::State &state) const
{
    if (m_busy)
        state.busy = true;
}

QStringList ButtonBase::accessibleActionNames() const
{
    return {QAccessibleActionInterface::pressAction()};
}

void ButtonBase::doAccessibleAction(const QString &name)
{
    // The accessible press works only when the button is enabled and not busy.
    if (name == QAccessibleActionInterface::pressAction() && isEnabled() && !m_busy)
        click();
}

void ButtonBase::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Enter or Return clicks; with modifiers the key goes on to QAbstractButton. While
    // the button is busy the key is still accepted, so it does not pass to the parent.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        if (!m_busy)
            click();
        event->accept();
        return;
    }
    // Space is swallowed while busy, because QAbstractButton would otherwise press on it and click
    // on its release.
    if (m_busy && event->key() == Qt::Key_Space) {
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ButtonBase::mousePressEvent(QMouseEvent *event)
{
    // Swallowing both press and release while busy means no click can complete.
    if (m_busy) {
        event->accept();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void ButtonBase::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_busy) {
        event->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void ButtonBase::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    placeBusyIndicator();
}

void ButtonBase::focusInEvent(QFocusEvent *event)
{
    // The ring marks keyboard focus only; a mouse click leaves no ring behind.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void ButtonBase::placeBusyIndicator()
{
    const QSize s = m_busyIndicator->size();
    // The indicator is centred: a 100 × 40 button with a 20 × 20 indicator places it at (40, 10).
    m_busyIndicator->move((width() - s.width()) / 2, (height() - s.height()) / 2);
}

void ButtonBase::paintFocusRing(QPainter &painter, int radius) const
{
    if (!hasFocus() || !m_keyboardFocus)
        return;
    QColor ring = Qt::white;
    ring.setAlpha(160);
    painter.setPen(QPen(ring, 2));
    painter.setBrush(Qt::NoBrush);
    // The 1 px inset keeps the 2 px pen inside the widget's edges.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
}

} // namespace quorvane
