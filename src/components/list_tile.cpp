/*
 * A settings row: a horizontal layout of icon, a title-and-subtitle column that takes the spare
 * width, a busy circle and an optional trailing widget. The density chooses margins, spacing, icon
 * size and minimum height. Busy state swaps the circle and the trailing widget through the virtual
 * showBusy and blocks activation. Clicks, keys and the accessible press action all go through
 * activate. paintTexts recomputes colours on construction, on an accent change and on an enabled
 * change; paintEvent draws only the press or focus highlight.
 */
#include "components/list_tile.h"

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

namespace {

// Per-density sizes, fetched again whenever a size is needed instead of being stored.
struct Metrics
{
    QMargins margins;
    int spacing;
    int iconSize;
    QFont::Weight titleWeight;
    int minimumHeight;
};

Metrics metricsFor(ListTile::Density density)
{
    // Compact rows have no side margins, a 20-pixel icon and a normal-weight title. Regular rows'
    // left margin, icon and spacing add up to textIndent (16 + 22 + 16).
    if (density == ListTile::Density::compact)
        return {QMargins(0, 6, 0, 6), 12, 20, QFont::Normal, 44};
    return {QMargins(16, 12, 16, 12), 16, 22, QFont::Medium, 56};
}

} // namespace

ListTile::ListTile(const QString &iconName, const QString &title, QWidget *parent, Density density)
    : QWidget(parent)
    , m_density(density)
    , m_iconName(iconName)
    , m_layout(new QHBoxLayout(this))
    , m_icon(new QLabel(this))
    , m_title(new QLabel(title, this))
    , m_subtitle(new QLabel(this))
    , m_busyIndicator(new CircularProgress(CircularProgress::Size::Small, this))
{
    const AppTheme theme = AppTheme::darkTheme();
    const Metrics metrics = metricsFor(density);
    m_layout->setContentsMargins(metrics.margins);
    m_layout->setSpacing(metrics.spacing);
    m_icon->setFixedSize(metrics.iconSize, metrics.iconSize);
    // A hidden icon takes neither space nor spacing in the box layout.
    m_icon->setVisible(!iconName.isEmpty());
    m_layout->addWidget(m_icon, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title->setObjectName(QStringLiteral("rowTitle"));
    // Plain text, so a title or subtitle containing markup is shown as written.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(theme.font(15, metrics.titleWeight));
    // Lets the title shrink instead of forcing the row wider.
    m_title->setMinimumWidth(0);
    m_subtitle->setObjectName(QStringLiteral("rowSubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setFont(theme.font(13));
    m_subtitle->setWordWrap(true);
    m_subtitle->hide();
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    m_layout->addLayout(texts, 1);

    // The indicator is stored as a QWidget; it was created as a CircularProgress, so this cast is
    // exact.
    auto *progress = static_cast<CircularProgress *>(m_busyIndicator);
    progress->setObjectName(QStringLiteral("rowBusy"));
    progress->setColor(theme.primary);
    progress->hide();
    m_layout->addWidget(progress, 0, Qt::AlignVCenter);

    // Regular rows are always focusable; compact rows become focusable only through setActs.
    setFocusPolicy(density == Density::regular ? Qt::StrongFocus : Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(metrics.minimumHeight);
    paintTexts();
}

QString ListTile::title() const
{
    return m_title->text();
}

QString ListTile::subtitle() const
{
    return m_subtitle->text();
}

void ListTile::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
    // A subtitle adds 12 pixels to the minimum height: 56 becomes 68 for regular rows, and 44
    // becomes 56 for compact rows.
    const int height = metricsFor(m_density).minimumHeight;
    setMinimumHeight(subtitle.isEmpty() ? height : height + 12);
}

void ListTile::setTrailing(QWidget *widget)
{
    m_trailing = widget;
    // The row becomes the widget's parent and deletes it with itself.
    widget->setParent(this);
    m_layout->addWidget(widget, 0, Qt::AlignVCenter);
    // A trailing widget added while busy starts hidden.
    widget->setVisible(!m_busy);
}

void ListTile::setActs(bool acts)
{
    m_acts = acts;
    // Regular rows keep their focus policy whatever the value.
    if (m_density == Density::compact)
        setFocusPolicy(acts ? Qt::StrongFocus : Qt::NoFocus);
    updateCursor();
}

void ListTile::setBusy(bool busy)
{
    // Nothing happens when the state does not change, so no repeated accessibility event is sent.
    if (m_busy == busy)
        return;
    m_busy = busy;
    showBusy(busy);
    updateCursor();
    // The event marks only busy as changed; the new value comes from addAccessibleState.
    QAccessible::State changed;
    changed.busy = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void ListTile::showBusy(bool busy)
{
    m_busyIndicator->setVisible(busy);
    // There may be no trailing widget.
    if (m_trailing)
        m_trailing->setVisible(!busy);
}

void ListTile::setAccent(const QColor &color)
{
    m_accent = color;
    paintTexts();
}

void ListTile::updateCursor()
{
    setCursor(m_acts && !m_busy && isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ListTile::paintTexts()
{
    const AppTheme theme = AppTheme::darkTheme();
    const bool on = isEnabled();
    // Disabled rows use the muted colour. Otherwise a valid accent replaces the white title and
    // the grey icon.
    const QColor title = !on ? theme.textMuted : m_accent.isValid() ? m_accent : theme.onColor;
    const QColor icon = !on ? theme.textMuted : m_accent.isValid() ? m_accent : theme.textSecondary;
    QPalette tp = m_title->palette();
    tp.setColor(QPalette::WindowText, title);
    m_title->setPalette(tp);
    QPalette sp = m_subtitle->palette();
    sp.setColor(QPalette::WindowText, on ? theme.textSecondary : theme.textMuted);
    m_subtitle->setPalette(sp);
    // The icon is rendered again in the new colour at the row's current pixel ratio.
    if (!m_iconName.isEmpty())
        m_icon->setPixmap(materialIconPixmap(m_iconName, icon, metricsFor(m_density).iconSize, devicePixelRatioF()));
}

QAccessible::Role ListTile::accessibleRole() const
{
    return m_acts ? QAccessible::Button : QAccessible::Grouping;
}

QString ListTile::accessibleFallbackName() const
{
    // For example, title "Sound", subtitle "Muted" and value "40%" read as "Sound, Muted: 40%".
    QString name = title();
    if (!subtitle().isEmpty())
        name += QStringLiteral(", ") + subtitle();
    if (!m_valueText.isEmpty())
        name += QStringLiteral(": ") + m_valueText;
    return name;
}

void ListTile::addAccessibleState(QAccessible::State &state) const
{
    if (m_busy)
        state.busy = true;
}

QStringList ListTile::accessibleActionNames() const
{
    return m_acts ? QStringList{QAccessibleActionInterface::pressAction()} : QStringList{};
}

void ListTile::doAccessibleAction(const QString &name)
{
    if (name == QAccessibleActionInterface::pressAction())
        activate();
}

void ListTile::activate()
{
    // The single gate for clicks, keys and the accessible action: busy, disabled or non-acting
    // rows emit nothing.
    if (m_acts && !m_busy && isEnabled())
        Q_EMIT activated();
}

void ListTile::mousePressEvent(QMouseEvent *event)
{
    // A press only arms the row; activation waits for the release.
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ListTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        update();
        event->accept();
        // Releasing outside the row cancels, so dragging away backs out of a click.
        if (rect().contains(event->position().toPoint()))
            activate();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ListTile::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Only acting rows take these keys; other rows pass them to the parent. An auto-repeated key
    // is accepted but fires nothing, so holding Space activates once.
    if (m_acts && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        if (!event->isAutoRepeat())
            activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ListTile::paintEvent(QPaintEvent *)
{
    // The ring shows only for Tab or Backtab focus, not for focus given by a click.
    const bool focusRing = hasFocus() && m_keyboardFocus;
    // Non-acting and busy rows show no pressed highlight.
    const bool pressed = m_pressed && m_acts && !m_busy;
    if (!focusRing && !pressed)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // A slightly stronger white wash while pressed (alpha 28) than for focus alone (alpha 20).
    p.setBrush(QColor(255, 255, 255, pressed ? 28 : 20));
    p.drawRoundedRect(rect(), 8, 8);
}

void ListTile::focusInEvent(QFocusEvent *event)
{
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void ListTile::focusOutEvent(QFocusEvent *event)
{
    // Clears the armed press, so the highlight does not stick and a later release does not
    // activate.
    m_pressed = false;
    update();
    QWidget::focusOutEvent(event);
}

void ListTile::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        // Disabling changes both the text colours and the cursor.
        paintTexts();
        updateCursor();
    }
    QWidget::changeEvent(event);
}

} // namespace quorvane
