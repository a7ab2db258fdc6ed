/*
 * Makes a set of choice widgets act as one Tab stop. One living choice has Qt::StrongFocus and the
 * rest Qt::ClickFocus, so Tab enters the row once, and the arrow, Home and End keys move the focus
 * within it. While the focus is outside the row, the stop rests on the chosen widget, or on the
 * first living choice when the chosen one is not in the list. While the focus is inside, the stop
 * follows it. Choices are held as QPointer, and deleted ones are skipped everywhere.
 */
#include "components/radio_focus_group.h"

#include <QApplication>
#include <QKeyEvent>

namespace quorvane {

RadioFocusGroup::RadioFocusGroup(QObject *parent)
    : QObject(parent)
{
}

void RadioFocusGroup::addChoice(QWidget *choice)
{
    m_choices.append(choice);
    choice->installEventFilter(this);
    // If the focus is already in the row, the stop stays on the focused widget; otherwise it goes
    // to the resting one.
    placeStop(holdsFocus() ? QApplication::focusWidget() : restingStop());
}

void RadioFocusGroup::clear()
{
    for (const QPointer<QWidget> &choice : std::as_const(m_choices)) {
        if (choice)
            choice->removeEventFilter(this);
    }
    m_choices.clear();
    // The chosen pointer is cleared too, so restingStop() falls back to the first choice added
    // afterwards.
    m_chosen.clear();
}

void RadioFocusGroup::setChosen(QWidget *choice)
{
    m_chosen = choice;
    // While the user moves within the row, the stop stays where the focus is.
    if (!holdsFocus())
        placeStop(restingStop());
}

QWidget *RadioFocusGroup::tabStop() const
{
    for (const QPointer<QWidget> &choice : m_choices) {
        // StrongFocus includes the TabFocus bit and ClickFocus does not, so this returns the
        // choice placeStop() made the stop.
        if (choice && (choice->focusPolicy() & Qt::TabFocus))
            return choice;
    }
    return nullptr;
}

QWidget *RadioFocusGroup::restingStop() const
{
    if (m_chosen && m_choices.contains(m_chosen))
        return m_chosen;
    for (const QPointer<QWidget> &choice : m_choices) {
        if (choice)
            return choice;
    }
    return nullptr;
}

bool RadioFocusGroup::holdsFocus() const
{
    QWidget *focused = QApplication::focusWidget();
    return focused && m_choices.contains(focused);
}

void RadioFocusGroup::placeStop(QWidget *stop)
{
    for (const QPointer<QWidget> &choice : std::as_const(m_choices)) {
        if (choice)
            choice->setFocusPolicy(choice == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

bool RadioFocusGroup::eventFilter(QObject *watched, QEvent *event)
{
    auto *choice = qobject_cast<QWidget *>(watched);
    // Objects that are not widgets, and widgets not in the row, pass through untouched.
    const qsizetype at = choice ? m_choices.indexOf(choice) : -1;
    if (at < 0)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        placeStop(choice);
        break;
    case QEvent::FocusOut:
        // Leaving the row: the next Tab into it lands on the chosen one again.
        if (!holdsFocus())
            placeStop(restingStop());
        break;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Any modifier other than the keypad flag, such as Ctrl or Shift with an arrow, leaves the
        // key to normal handling.
        if (key->modifiers() & ~Qt::KeypadModifier)
            break;
        int step = 0;
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            step = -1;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            step = 1;
            break;
        case Qt::Key_Home:
        case Qt::Key_End:
            step = key->key() == Qt::Key_Home ? 2 : -2;
            break;
        default:
            return QObject::eventFilter(watched, event);
        }
        const qsizetype n = m_choices.size();
        // Home and End look from the ends inwards for a choice that can take the focus.
        qsizetype index = step == 2 ? n - 1 : step == -2 ? 0 : at;
        const int direction = step > 0 ? 1 : -1;
        for (qsizetype tries = 0; tries < n; ++tries) {
            // Wraps around and skips hidden, disabled or deleted choices, trying at most n times.
            // Example with four choices: Right on index 3 goes to 0; Home starts at 3 and steps to
            // 0; End starts at 0 and steps back to 3.
            index = (index + direction + n) % n;
            QWidget *next = m_choices.at(index);
            if (next && next->isVisible() && next->isEnabled()) {
                placeStop(next);
                next->setFocus(Qt::TabFocusReason);
                break;
            }
        }
        // The key is consumed even when no choice could take the focus.
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quorvane
