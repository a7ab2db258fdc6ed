/*
 * Lays out one horizontal row: an optional icon, a plain-text label, a stretch, and the control
 * pushed to the right end and reparented to the row. The row ignores input until
 * setClickable(true), which gives it Tab focus, a pointing cursor and the Button accessible role.
 * From then on, a left press released inside the row, Return, Enter, Space or the assistive press
 * action each emit clicked. The row itself paints only a focus ring; its child widgets draw
 * everything else.
 */
#include "screens/store/setting_row.h"

#include "theme/app_theme.h"
#include "theme/material_icons.h"
#include "theme/text_style.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace quorvane {

SettingRow::SettingRow(const QString &icon, const QString &label, QWidget *control, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(label, this))
    , m_control(control)
{
    const AppTheme theme = AppTheme::darkTheme();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(12);
    // An empty icon name adds no icon label, so the text starts at the left edge.
    if (!icon.isEmpty()) {
        auto *iconLabel = new QLabel(this);
        iconLabel->setPixmap(materialIconPixmap(icon, theme.textSecondary, 20, devicePixelRatioF()));
        layout->addWidget(iconLabel);
    }
    // Plain text, so markup characters in a label are shown literally.
    m_label->setTextFormat(Qt::PlainText);
    TextStyle{15, QFont::Normal, theme.onColor}.applyTo(m_label);
    layout->addWidget(m_label);
    layout->addStretch(1);
    if (control) {
        // Reparenting makes the row own the control, so it is deleted along with the row.
        control->setParent(this);
        layout->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
    }
    setMinimumHeight(44);
}

void SettingRow::setClickable(bool clickable)
{
    m_clickable = clickable;
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QString SettingRow::label() const
{
    return m_label->text();
}

QAccessible::Role SettingRow::accessibleRole() const
{
    return m_clickable ? QAccessible::Button : QAccessible::Grouping;
}

QString SettingRow::accessibleFallbackName() const
{
    // For example, label "Currency" with value text "EUR" is read as "Currency: EUR"; with no
    // value text only the label is read.
    return m_valueText.isEmpty() ? label() : label() + QStringLiteral(": ") + m_valueText;
}

QStringList SettingRow::accessibleActionNames() const
{
    return m_clickable ? QStringList{QAccessibleActionInterface::pressAction()} : QStringList{};
}

void SettingRow::doAccessibleAction(const QString &name)
{
    if (m_clickable && name == QAccessibleActionInterface::pressAction())
        Q_EMIT clicked();
}

void SettingRow::mousePressEvent(QMouseEvent *event)
{
    // Only a left press on a clickable row is remembered; a later release outside the row then
    // emits nothing, so dragging off cancels the click.
    m_pressed = m_clickable && event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void SettingRow::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && rect().contains(event->position().toPoint());
    // Cleared on every release, so a release without a fresh press can never click.
    m_pressed = false;
    if (click)
        Q_EMIT clicked();
    QWidget::mouseReleaseEvent(event);
}

void SettingRow::keyPressEvent(QKeyEvent *event)
{
    // The activation keys are consumed here; every other key goes to the base class, so Tab
    // navigation still works.
    if (m_clickable
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        Q_EMIT clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingRow::paintEvent(QPaintEvent *)
{
    // An unfocused row draws nothing of its own.
    if (!hasFocus())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor ring = AppTheme::darkTheme().onColor;
    ring.setAlpha(120);
    p.setPen(QPen(ring, 1));
    // The half-pixel inset keeps the 1px pen on whole pixels just inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

} // namespace quorvane
