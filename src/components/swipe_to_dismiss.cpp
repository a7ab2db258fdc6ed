#include "components/swipe_to_dismiss.h"

#include "components/cancel_click.h"
#include "components/themed_item_delegate.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace quorvane {

namespace {
// How far the pointer must travel sideways before a press becomes a swipe, so
// a click with a shaky hand stays a click.
constexpr int kSwipeStart = 8;
constexpr int kIcon = 24;
} // namespace

SwipeToDismiss::SwipeToDismiss(QAbstractItemView *view, ThemedItemDelegate *delegate)
    : QObject(view)
    , m_view(view)
{
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this);
    delegate->setSwipe(this);
    m_slide.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) { setOffset(value.toInt()); });
    connect(&m_slide, &QVariantAnimation::finished, this, &SwipeToDismiss::slideFinished);
}

int SwipeToDismiss::row() const
{
    const bool moving = m_swiping || m_offset != 0 || m_slide.state() == QAbstractAnimation::Running;
    return moving && m_index.isValid() ? m_index.row() : -1;
}

int SwipeToDismiss::offsetFor(const QModelIndex &index) const
{
    return m_index.isValid() && index == m_index ? m_offset : 0;
}

int SwipeToDismiss::rowWidth() const
{
    return m_view->viewport()->width();
}

void SwipeToDismiss::setOffset(int offset)
{
    m_offset = qMin(0, offset); // right to left only
    m_view->viewport()->update();
}

void SwipeToDismiss::reset()
{
    m_slide.stop();
    m_leaving = false;
    m_swiping = false;
    m_index = QPersistentModelIndex();
    setOffset(0);
}

void SwipeToDismiss::slideTo(int target)
{
    m_slide.stop();
    if (m_slideDuration.count() <= 0 || m_offset == target) {
        setOffset(target);
        slideFinished();
        return;
    }
    m_slide.setStartValue(m_offset);
    m_slide.setEndValue(target);
    m_slide.setDuration(int(m_slideDuration.count()));
    m_slide.start();
}

void SwipeToDismiss::slideFinished()
{
    const bool leaving = m_leaving;
    // The row may have gone from the model while it slid (a refresh); then
    // there is nothing left to remove.
    const int row = m_index.isValid() ? m_index.row() : -1;
    reset();
    if (leaving && row >= 0)
        Q_EMIT completed(row);
}

void SwipeToDismiss::complete(int row)
{
    if (!m_view->model() || row < 0 || row >= m_view->model()->rowCount(m_view->rootIndex()))
        return;
    m_slide.stop();
    const QModelIndex index = m_view->model()->index(row, 0, m_view->rootIndex());
    if (index != m_index) {
        m_index = index;
        m_offset = 0;
    }
    m_swiping = false;
    if (m_onComplete == OnComplete::Return) {
        m_leaving = false;
        slideTo(0);
        Q_EMIT completed(row);
        return;
    }
    m_leaving = true;
    slideTo(-rowWidth());
}

bool SwipeToDismiss::eventFilter(QObject *watched, QEvent *event)
{
    // Only input is handled, and input never reaches a view being destroyed:
    // deciding on the event type first keeps the view untouched while it is.
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress && type != QEvent::MouseMove
        && type != QEvent::MouseButtonRelease)
        return false;
    if (watched == m_view) {
        if (type != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const QModelIndex current = m_view->currentIndex();
        if (key->key() != Qt::Key_Delete || !current.isValid() || !(current.flags() & Qt::ItemIsEnabled))
            return false;
        complete(m_view->currentIndex().row());
        return true;
    }
    if (watched != m_view->viewport())
        return false;
    switch (type) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton || m_slide.state() == QAbstractAnimation::Running)
            return false;
        m_pressPos = me->position().toPoint();
        const QModelIndex pressed = m_view->indexAt(m_pressPos);
        m_index = pressed.flags() & Qt::ItemIsEnabled ? pressed : QModelIndex();
        m_swiping = false;
        m_offset = 0;
        return false;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (!m_index.isValid() || m_slide.state() == QAbstractAnimation::Running || !(me->buttons() & Qt::LeftButton))
            return false;
        const QPoint delta = me->position().toPoint() - m_pressPos;
        if (!m_swiping) {
            // Only a mostly sideways drag to the left is a swipe; to the right nothing happens.
            if (delta.x() > -kSwipeStart || qAbs(delta.x()) <= qAbs(delta.y()))
                return false;
            m_swiping = true;
        }
        setOffset(delta.x());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton)
            return false;
        if (!m_swiping) {
            if (m_slide.state() != QAbstractAnimation::Running)
                m_index = QPersistentModelIndex();
            return false;
        }
        m_swiping = false;
        if (!m_index.isValid())
            reset(); // the list changed under the finger: the row it pressed is gone
        else if (-m_offset > m_threshold * rowWidth())
            complete(m_index.row());
        else
            slideTo(0);
        // A swipe is not a click. Last, because the view sees this release too.
        cancelClick(m_view->viewport(), *me);
        return true;
    }
    default:
        return false;
    }
}

QRect SwipeToDismiss::paintBehind(QPainter *painter, const QRect &rect, int offset)
{
    if (offset >= 0)
        return rect;
    const AppTheme theme = AppTheme::darkTheme();
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // Only the strip the row has uncovered: rows are often transparent.
    const QRect strip(rect.right() + 1 + offset, rect.top(), -offset, rect.height());
    QColor tint = theme.error;
    tint.setAlpha(38);
    painter->save();
    painter->setClipRect(strip);
    painter->setPen(Qt::NoPen);
    painter->setBrush(tint);
    painter->drawRect(strip);
    painter->drawPixmap(rect.right() - 20 - kIcon, rect.top() + (rect.height() - kIcon) / 2,
                        materialIconPixmap(QStringLiteral("delete"), theme.error, kIcon, dpr));
    painter->restore();
    return rect.translated(offset, 0);
}

} // namespace quorvane
