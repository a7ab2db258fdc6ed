/*
 * Lays out a focusable row (icon, title, optional wrapping subtitle, then either a trailing widget
 * or a small progress circle) and turns left clicks, Enter, Return and Space into one `activated`
 * signal. The flags m_acts and m_busy, with isEnabled, together decide activation, the pointer
 * cursor and the pressed highlight. The only background painted is a translucent rounded overlay
 * for a press or a keyboard focus ring. Text and icon colours come from paintTexts, which reruns
 * on accent and enabled changes.
 */
#include "screens/account/settings_row.h"

#include "components/circular_progress.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvane {

SettingsRow::SettingsRow(const QString &iconName, const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_iconName(iconName)
    , m_layout(new QHBoxLayout(this))
    , m_icon(new QLabel(this))
    , m_title(new QLabel(title, this))
    , m_subtitle(new QLabel(this))
    , m_busyIndicator(new CircularProgress(CircularProgress::Size::Small, this))
{
    const AppTheme theme = AppTheme::darkTheme();
    // Left margin 16, icon 22 and spacing 16 add up to textIndent, where the dividers start;
    // changing any of them moves the text off the dividers.
    m_layout->setContentsMargins(16, 12, 16, 12);
    m_layout->setSpacing(16);
    m_icon->setFixedSize(22, 22);
    m_layout->addWidget(m_icon, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title->setObjectName(QStringLiteral("rowTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(theme.font(15, QFont::Medium));
    m_title->setMinimumWidth(0);
    m_subtitle->setObjectName(QStringLiteral("rowSubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setFont(theme.font(13));
    m_subtitle->setWordWrap(true);
    m_subtitle->hide();
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    m_layout->addLayout(texts, 1);

    // The cast holds because the member was built as a CircularProgress in the initializer list.
    auto *progress = static_cast<CircularProgress *>(m_busyIndicator);
    progress->setObjectName(QStringLiteral("rowBusy"));
    progress->setColor(theme.primary);
    progress->hide();
    m_layout->addWidget(progress, 0, Qt::AlignVCenter);

    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(56);
    paintTexts();
}

QString SettingsRow::title() const
{
    return m_title->text();
}

QString SettingsRow::subtitle() const
{
    return m_subtitle->text();
}

void SettingsRow::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
    setMinimumHeight(subtitle.isEmpty() ? 56 : 68);
}

void SettingsRow::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    showBusy(busy);
    // The pointer cursor shows only while a click would act.
    setCursor(m_acts && !busy ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Only the busy flag is marked as changed; assistive tools read its new value through
    // addAccessibleState.
    QAccessible::State changed;
    changed.busy = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void SettingsRow::showBusy(bool busy)
{
    m_busyIndicator->setVisible(busy);
    if (m_trailing)
        m_trailing->setVisible(!busy);
}

void SettingsRow::setTrailing(QWidget *widget)
{
    m_trailing = widget;
    // Reparenting makes the row own the widget. It starts hidden if the row is already busy, so
    // the busy circle and the trailing part are not shown together.
    widget->setParent(this);
    m_layout->addWidget(widget, 0, Qt::AlignVCenter);
    widget->setVisible(!m_busy);
}

void SettingsRow::setAccent(const QColor &color)
{
    m_accent = color;
    paintTexts();
}

void SettingsRow::paintTexts()
{
    const AppTheme theme = AppTheme::darkTheme();
    const bool on = isEnabled();
    // Disabled wins over the accent, and an accent replaces both the white title and the grey icon
    // colour.
    const QColor title = !on ? theme.textMuted : m_accent.isValid() ? m_accent : theme.onColor;
    const QColor icon = !on ? theme.textMuted : m_accent.isValid() ? m_accent : theme.textSecondary;
    QPalette tp = m_title->palette();
    tp.setColor(QPalette::WindowText, title);
    m_title->setPalette(tp);
    QPalette sp = m_subtitle->palette();
    sp.setColor(QPalette::WindowText, on ? theme.textSecondary : theme.textMuted);
    m_subtitle->setPalette(sp);
    m_icon->setPixmap(materialIconPixmap(m_iconName, icon, 22, devicePixelRatioF()));
}

QString SettingsRow::accessibleFallbackName() const
{
    return subtitle().isEmpty() ? title() : title() + QStringLiteral(", ") + subtitle();
}

void SettingsRow::addAccessibleState(QAccessible::State &state) const
{
    if (m_busy)
        state.busy = true;
}

void SettingsRow::activate()
{
    // The one gate for clicks and keys: a row that does not act, is busy or is disabled emits
    // nothing.
    if (m_acts && !m_busy && isEnabled())
        Q_EMIT activated();
}

void SettingsRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void SettingsRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        update();
        event->accept();
        // A release outside the row cancels the click, so dragging off the row is a way out.
        if (rect().contains(event->position().toPoint()))
            activate();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void SettingsRow::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (m_acts && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        // A held key is still swallowed but acts only once, on its first press.
        if (!event->isAutoRepeat())
            activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingsRow::paintEvent(QPaintEvent *)
{
    const bool focusRing = hasFocus() && m_keyboardFocus;
    // The press highlight needs a row that would act. The focus ring uses alpha 20 and a press
    // uses 28; when both apply, the press wins.
    const bool pressed = m_pressed && m_acts && !m_busy;
    if (!focusRing && !pressed)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, pressed ? 28 : 20));
    p.drawRoundedRect(rect(), 8, 8);
}

void SettingsRow::focusInEvent(QFocusEvent *event)
{
    // Only focus reached with Tab or Shift+Tab shows the ring, so a mouse click leaves none
    // behind.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void SettingsRow::focusOutEvent(QFocusEvent *event)
{
    // Losing focus mid-press drops the press, so a later release cannot activate.
    m_pressed = false;
    update();
    QWidget::focusOutEvent(event);
}

void SettingsRow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        paintTexts();
        setCursor(m_acts && isEnabled() && !m_busy ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    QWidget::changeEvent(event);
}

} // namespace quorvane
