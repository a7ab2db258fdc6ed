/*
 * Sets up a list view with no frame, no selection, no editing and no hover, a transparent
 * background and the themed delegate, and turns mouse and keyboard input into a single
 * rowActivated signal. A left press records the row under the pointer. The release emits only if
 * it lands on that same row, and it emits after the base class has handled the release. Enter or
 * Return on a valid current index emits at once and is not passed on.
 */
#include "components/themed_list_view.h"

#include "components/themed_item_delegate.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace quorvane {

ThemedListView::ThemedListView(QWidget *parent)
    : QListView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(false);
    setAttribute(Qt::WA_Hover, false);
    viewport()->setAttribute(Qt::WA_Hover, false);
    setUniformItemSizes(false);
    // The delegate is parented to the view, so the view owns it.
    setItemDelegate(new ThemedItemDelegate(this));
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
    viewport()->setAutoFillBackground(false);
}

void ThemedListView::mousePressEvent(QMouseEvent *event)
{
    // The row is kept as a persistent index, so a row removed between press and release becomes
    // invalid and the release emits nothing; a press with any other button clears it.
    m_pressed = event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()) : QModelIndex();
    QListView::mousePressEvent(event);
}

void ThemedListView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex released = indexAt(event->position().toPoint());
    const bool chosen = event->button() == Qt::LeftButton && released.isValid() && released == m_pressed;
    // Cleared on every release, so the next release can only match a new press.
    m_pressed = QModelIndex();
    QListView::mouseReleaseEvent(event);
    if (chosen)
        Q_EMIT rowActivated(released);
}

void ThemedListView::keyPressEvent(QKeyEvent *event)
{
    // Only Enter and Return are taken here; arrows and other keys go to the base class, which
    // moves the current index.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        event->accept();
        Q_EMIT rowActivated(currentIndex());
        return;
    }
    QListView::keyPressEvent(event);
}

} // namespace quorvane
