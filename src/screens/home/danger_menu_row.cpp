/*
 * Draws a red menu row that acts like a menu entry: it takes keyboard focus, tracks hover through
 * enter and leave events, and paints a highlight only while hovered or focused. A release inside
 * the row, or Enter, Return or Space, closes the parent menu when the parent is a QMenu and then
 * triggers the stored action; with no action it does nothing.
 */
#include "screens/home/danger_menu_row.h"

#include "theme/app_theme.h"
#include "theme/material_icons.h"
#include "theme/text_style.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>

namespace quorvane {

DangerMenuRow::DangerMenuRow(const QString &iconName, const QString &text, QAction *action, QWidget *parent)
    : QWidget(parent)
    , m_action(action)
{
    const AppTheme theme = AppTheme::darkTheme();
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(text);
    auto *layout = new QHBoxLayout(this);
    // Lined up with the menu's plain entries: icon at their icon, text at their text.
    layout->setContentsMargins(4, 8, 24, 8);
    layout->setSpacing(21);
    auto *icon = new QLabel(this);
    icon->setPixmap(materialIconPixmap(iconName, theme.error, 20, devicePixelRatioF()));
    layout->addWidget(icon);
    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("dangerMenuText"));
    TextStyle{theme.bodyFontSize, QFont::Normal, theme.error}.applyTo(label);
    layout->addWidget(label, 1);
}

void DangerMenuRow::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the row, after dragging off it, triggers nothing.
    if (rect().contains(event->position().toPoint()) && m_action) {
        // The menu is closed before the action runs, so it is already gone when the action's
        // handlers run.
        if (auto *menu = qobject_cast<QMenu *>(parentWidget()))
            menu->close();
        m_action->trigger();
    }
}

void DangerMenuRow::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) && m_action) {
        if (auto *menu = qobject_cast<QMenu *>(parentWidget()))
            menu->close();
        m_action->trigger();
        return;
    }
    // Other keys, and these keys with no action, go on to QWidget's handling.
    QWidget::keyPressEvent(event);
}

void DangerMenuRow::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void DangerMenuRow::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

void DangerMenuRow::paintEvent(QPaintEvent *)
{
    if (!m_hovered && !hasFocus())
        return;
    QPainter p(this);
    p.fillRect(rect(), AppTheme::darkTheme().line);
}

} // namespace quorvane
