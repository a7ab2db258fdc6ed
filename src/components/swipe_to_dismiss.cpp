#include "components/swipe_to_dismiss.h"

#include "components/cancel_click.h"
#include "components/component_accessible.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace quorvane {

namespace {
constexpr int kSwipeStart = 8;
constexpr int kIcon = 24;
} // namespace

SwipeToDismiss::SwipeToDismiss(QWidget *row, QWidget *parent)
    : QWidget(parent)
    , m_row(row)
{
    row->setParent(this);
    row->move(0, 0);
    row->show();
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(row->sizePolicy());
    watch(row);
}

void SwipeToDismiss::watch(QWidget *widget)
{
    widget->installEventFilter(this);
    const auto children = widget->findChildren<QWidget *>();
    for (QWidget *child : children)
        child->installEventFilter(this);
}

QSize SwipeToDismiss::sizeHint() const
{
    return m_row->sizeHint();
}

QSize SwipeToDismiss::minimumSizeHint() const
{
    return m_row->minimumSizeHint();
}

void SwipeToDismiss::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_row->setGeometry(m_offset, 0, width(), height());
}

void SwipeToDismiss::setOffset(int offset)
{
    m_offset = qMin(0, offset); // right to left only
    m_row->setGeometry(m_offset, 0, width(), height());
    update();
}

void SwipeToDismiss::complete()
{
    const bool leave = m_decide ? m_decide() : true;
    setOffset(0);
    if (leave) {
        hide();
        emit dismissed();
    }
}

QString SwipeToDismiss::accessibleFallbackName() const
{
    return ComponentAccessible::visibleText(m_row);
}

QStringList SwipeToDismiss::accessibleActionNames() const
{
    return {QStringLiteral("Delete")};
}

void SwipeToDismiss::doAccessibleAction(const QString &name)
{
    if (name == QLatin1String("Delete"))
        complete();
}

void SwipeToDismiss::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete) {
        event->accept();
        complete();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool SwipeToDismiss::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded: {
        auto *ce = static_cast<QChildEvent *>(event);
        if (ce->child()->isWidgetType())
            watch(static_cast<QWidget *>(ce->child()));
        break;
    }
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton) {
            m_pressed = true;
            m_swiping = false;
            m_pressPos = me->globalPosition().toPoint();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (!m_pressed)
            break;
        const QPoint d = me->globalPosition().toPoint() - m_pressPos;
        if (!m_swiping && d.x() < -kSwipeStart && qAbs(d.x()) > qAbs(d.y()))
            m_swiping = true;
        if (m_swiping) {
            setOffset(d.x());
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_pressed)
            break;
        m_pressed = false;
        if (!m_swiping)
            break;
        m_swiping = false;
        cancelClick(watched, *static_cast<QMouseEvent *>(event)); // a swipe is not a click
        if (-m_offset >= m_threshold * width())
            complete();
        else
            setOffset(0);
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void SwipeToDismiss::paintEvent(QPaintEvent *)
{
    if (m_offset >= 0)
        return;
    const AppTheme theme = AppTheme::darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor tint = theme.error;
    tint.setAlpha(38);
    // Only the strip the row has uncovered: rows are often transparent.
    const QRect strip(width() + m_offset, 0, -m_offset, height());
    p.setClipRect(strip);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(QRectF(strip).adjusted(-12, 0, 0, 0), 12, 12);
    p.drawPixmap(width() - 20 - kIcon, (height() - kIcon) / 2,
                 materialIconPixmap(QStringLiteral("delete"), theme.error, kIcon, devicePixelRatioF()));
}

} // namespace quorvane
