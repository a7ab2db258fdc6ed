/*
 * Keeps a scroll page a Tab stop only while its content holds no Tab-reachable control.
 * updateFocusPolicy scans the content's children and switches between ClickFocus and StrongFocus.
 * It runs when content is set, after the style polishes the area, and whenever the content
 * requests a new layout. Home and End without modifiers jump to the top or bottom.
 */
#include "components/scroll_page.h"

#include <QKeyEvent>
#include <QScrollBar>

namespace quorvane {

ScrollPage::ScrollPage(const QString &name, QWidget *parent)
    : QScrollArea(parent)
    , m_name(name)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ScrollPage::setPage(QWidget *content)
{
    setWidget(content);
    // A part shown or hidden later (a card that appears) lays the content out again.
    if (content)
        content->installEventFilter(this);
    updateFocusPolicy();
}

bool ScrollPage::event(QEvent *event)
{
    // The base handles the event first, so the policy set here overrides the one applied during
    // polish.
    const bool handled = QScrollArea::event(event);
    // The style makes scroll areas take no focus when it polishes them.
    if (event->type() == QEvent::Polish)
        updateFocusPolicy();
    return handled;
}

bool ScrollPage::eventFilter(QObject *watched, QEvent *event)
{
    // Showing or hiding a child makes the content post a LayoutRequest, the cue to scan again.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateFocusPolicy();
    return QScrollArea::eventFilter(watched, event);
}

void ScrollPage::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        QScrollBar *bar = verticalScrollBar();
        bar->setValue(event->key() == Qt::Key_Home ? bar->minimum() : bar->maximum());
        event->accept();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

void ScrollPage::updateFocusPolicy()
{
    bool holdsStop = false;
    if (QWidget *content = widget()) {
        const auto children = content->findChildren<QWidget *>();
        for (const QWidget *child : children) {
            // isVisibleTo(content) still counts children while the page itself is not shown yet.
            if ((child->focusPolicy() & Qt::TabFocus) && child->isEnabled() && child->isVisibleTo(content)) {
                holdsStop = true;
                break;
            }
        }
    }
    // When a child takes Tab, the page only accepts clicks; otherwise the page takes Tab itself.
    setFocusPolicy(holdsStop ? Qt::ClickFocus : Qt::StrongFocus);
}

} // namespace quorvane
