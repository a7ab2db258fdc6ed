#include "components/list_tile.h"

#include "components/icon_label.h"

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

ListTile::ListTile(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
{
    const AppTheme theme = AppTheme::darkTheme();
    m_layout->setContentsMargins(16, 8, 16, 8);
    m_layout->setSpacing(16);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("tileTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(theme.font(16));
    QPalette tp = m_title->palette();
    tp.setColor(QPalette::WindowText, theme.onColor);
    m_title->setPalette(tp);
    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("tileSubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setFont(theme.font(14));
    QPalette sp = m_subtitle->palette();
    sp.setColor(QPalette::WindowText, theme.textSecondary);
    m_subtitle->setPalette(sp);
    m_subtitle->setWordWrap(true);
    m_subtitle->hide();
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    m_layout->addLayout(texts, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover, false);
    updateHeight();
}

QString ListTile::title() const
{
    return m_title->text();
}

void ListTile::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString ListTile::subtitle() const
{
    return m_subtitle->text();
}

void ListTile::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
    updateHeight();
}

void ListTile::setTitleColor(const QColor &color)
{
    QPalette tp = m_title->palette();
    tp.setColor(QPalette::WindowText, color);
    m_title->setPalette(tp);
}

void ListTile::updateHeight()
{
    setMinimumHeight(m_subtitle->text().isEmpty() ? 56 : 72);
}

void ListTile::replace(QWidget *&slot, QWidget *widget, int index)
{
    delete slot;
    slot = widget;
    if (widget) {
        widget->setParent(this);
        m_layout->insertWidget(index, widget, 0, Qt::AlignVCenter);
        widget->show();
    }
}

void ListTile::setLeading(QWidget *widget)
{
    replace(m_leading, widget, 0);
}

void ListTile::setLeadingIcon(const QString &iconName, const QColor &color)
{
    setLeading(iconLabel(iconName, color.isValid() ? color : AppTheme::darkTheme().textSecondary, 24, this));
}

void ListTile::setTrailing(QWidget *widget)
{
    replace(m_trailing, widget, m_layout->count());
}

void ListTile::setTrailingIcon(const QString &iconName, const QColor &color)
{
    setTrailing(iconLabel(iconName, color.isValid() ? color : AppTheme::darkTheme().textMuted, 24, this));
}

void ListTile::setClickable(bool clickable)
{
    m_clickable = clickable;
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QAccessible::Role ListTile::accessibleRole() const
{
    return m_clickable ? QAccessible::Button : QAccessible::ListItem;
}

QString ListTile::accessibleFallbackName() const
{
    return subtitle().isEmpty() ? title() : title() + QStringLiteral(", ") + subtitle();
}

QStringList ListTile::accessibleActionNames() const
{
    if (!m_clickable)
        return {};
    return {QAccessibleActionInterface::pressAction()};
}

void ListTile::doAccessibleAction(const QString &name)
{
    if (m_clickable && name == QAccessibleActionInterface::pressAction())
        Q_EMIT clicked();
}

void ListTile::mousePressEvent(QMouseEvent *event)
{
    if (m_clickable && event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ListTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_clickable && m_pressed && event->button() == Qt::LeftButton) {
        m_pressed = false;
        if (rect().contains(event->position().toPoint()))
            Q_EMIT clicked();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ListTile::keyPressEvent(QKeyEvent *event)
{
    if (m_clickable && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        Q_EMIT clicked();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ListTile::focusInEvent(QFocusEvent *event)
{
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void ListTile::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

void ListTile::paintEvent(QPaintEvent *)
{
    if (!(hasFocus() && m_keyboardFocus))
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 20));
    p.drawRoundedRect(rect(), 8, 8);
}

} // namespace quorvane
