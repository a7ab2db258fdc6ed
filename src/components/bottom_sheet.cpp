/*
 * Implements a modal bottom panel on top of ModalOverlay. panelGeometry chooses the panel
 * rectangle: in draggable mode it is a fraction of the overlay's height; otherwise it is the
 * layout's wanted height minus how far it has been pulled down. paintPanel fills that rectangle
 * with a rounded top and a grab handle. While the sheet is shown, an application-wide event filter
 * sends presses, moves and releases inside the panel to handleMouse, and wheel events to
 * handleWheel. applyDrag splits vertical motion between resizing the sheet and scrolling the list.
 * On release, endDrag either dismisses the sheet or settles it back.
 */
#include "components/bottom_sheet.h"

#include "components/cancel_click.h"
#include "theme/app_theme.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace quorvane {

namespace {
// This is the layout's top margin. It keeps the content below the handle, which is drawn 12 px
// down and is 4 px tall.
constexpr int kHandleArea = 28;
// This is how many pixels the pointer must travel from the press before the motion counts as a
// drag, so small jitter still clicks.
constexpr int kDragStart = 4;
constexpr int kTopGap = 48; // a content-sized sheet leaves this much of the window above it
} // namespace

BottomSheet::BottomSheet(QWidget *anyWidgetInWindow)
    : ModalOverlay(anyWidgetInWindow)
    , m_layout(new QVBoxLayout(panel()))
{
    m_layout->setContentsMargins(0, kHandleArea, 0, 0);
    m_layout->setSpacing(0);
}

BottomSheet::~BottomSheet()
{
    // showEvent installs the filter on the whole application. Removing it here as well covers a
    // sheet destroyed while still shown.
    qApp->removeEventFilter(this);
}

void BottomSheet::setContent(QWidget *content)
{
    // Any previous content is deleted, not just detached, so the sheet owns whatever widget it
    // holds.
    delete m_content;
    m_content = content;
    if (content) {
        content->setParent(panel());
        m_layout->addWidget(content);
        content->show();
    }
    relayout();
}

void BottomSheet::setDraggable(double initial, double minimum, double maximum)
{
    m_draggable = true;
    // The bounds are chained: min within 0..1, max within min..1, and initial within min..max. For
    // example, (0.9, 0.3, 0.2) gives min 0.3, max 0.3 and fraction 0.3.
    m_min = qBound(0.0, minimum, 1.0);
    m_max = qBound(m_min, maximum, 1.0);
    m_fraction = qBound(m_min, initial, m_max);
    relayout();
}

void BottomSheet::setFraction(double fraction)
{
    // Only the maximum bounds this value, so a fraction below minimumFraction is accepted here.
    m_fraction = qBound(0.0, fraction, m_max);
    relayout();
}

void BottomSheet::setScrollArea(QAbstractScrollArea *area)
{
    m_scrollArea = area;
    if (auto *view = qobject_cast<QAbstractItemView *>(area))
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

QString BottomSheet::accessibleFallbackName() const
{
    if (!m_content)
        return {};
    // findChildren searches recursively, so the first visible, non-empty label anywhere in the
    // content names the sheet.
    const auto labels = m_content->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (label->isVisibleTo(m_content) && !label->text().isEmpty())
            return label->text();
    }
    return {};
}

int BottomSheet::windowHeight() const
{
    return height();
}

QRect BottomSheet::panelGeometry() const
{
    const int h = windowHeight();
    int panelHeight = 0;
    if (m_draggable) {
        panelHeight = qRound(m_fraction * h);
    } else {
        // The content-sized height honours height-for-width layouts, so wrapped text gets its real
        // height at the overlay's width.
        const int wanted = m_layout->hasHeightForWidth() ? m_layout->totalHeightForWidth(width()) : m_layout->totalSizeHint().height();
        // This leaves kTopGap of the window above the panel, then subtracts the drag offset. For
        // example, window 800, content wanting 900 and offset 100 give 752 - 100 = 652.
        panelHeight = qMin(wanted, h - kTopGap) - m_dragOffset;
    }
    // The height is clamped at 0, so a panel dragged past its own height becomes empty rather than
    // negative.
    panelHeight = qMax(0, panelHeight);
    return {0, h - panelHeight, width(), panelHeight};
}

void BottomSheet::paintPanel(QPainter &painter, const QRect &panelRect)
{
    const AppTheme theme = AppTheme::darkTheme();
    const int r = theme.sheetRadius;
    QPainterPath path;
    // The rectangle is extended by r below the panel's bottom edge, so only the top corners show
    // as rounded.
    path.addRoundedRect(QRectF(panelRect.adjusted(0, 0, 0, r)), r, r);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.surface);
    painter.drawPath(path);
    // The handle is 32 × 4, centred horizontally and 12 px below the panel top, inside
    // kHandleArea.
    const QRectF handle(panelRect.center().x() - 16, panelRect.top() + 12, 32, 4);
    painter.setBrush(theme.textMuted);
    painter.drawRoundedRect(handle, 2, 2);
}

void BottomSheet::showEvent(QShowEvent *event)
{
    ModalOverlay::showEvent(event);
    // Drags start on any control of the sheet, which takes the mouse; watch
    // the whole application while the sheet is open to see them.
    qApp->installEventFilter(this);
}

void BottomSheet::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    ModalOverlay::hideEvent(event);
}

bool BottomSheet::eventFilter(QObject *watched, QEvent *event)
{
    // Only widget events are examined. Anything the handlers leave alone goes on to ModalOverlay's
    // own filter.
    if (watched->isWidgetType()) {
        auto *target = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            if (handleMouse(target, event))
                return true;
            break;
        case QEvent::Wheel:
            if (handleWheel(target, event))
                return true;
            break;
        default:
            break;
        }
    }
    return ModalOverlay::eventFilter(watched, event);
}

bool BottomSheet::handleMouse(QWidget *target, QEvent *event)
{
    // Events on widgets outside the panel, such as a click on the area around it, are left to the
    // overlay.
    if (target != panel() && !panel()->isAncestorOf(target))
        return false;
    auto *me = static_cast<QMouseEvent *>(event);
    // Global y is used so positions stay comparable while the event target changes between child
    // widgets.
    const int y = qRound(me->globalPosition().y());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (me->button() != Qt::LeftButton)
            return false;
        m_pressed = true;
        m_dragging = false;
        // The press itself is never consumed, so the pressed widget still receives it and may take
        // the mouse.
        m_pressY = m_lastY = y;
        // This remembers whether the press began inside the list, because only then does a drag
        // scroll it.
        m_pressInList = m_scrollArea && (target == m_scrollArea || m_scrollArea->isAncestorOf(target));
        return false;
    case QEvent::MouseMove:
        if (!m_pressed || !(me->buttons() & Qt::LeftButton))
            return false;
        if (!m_dragging) {
            // Moves pass through until the pointer is kDragStart px from the press. With a press
            // at 500, a move to 502 passes and a move to 504 starts the drag.
            if (qAbs(y - m_pressY) < kDragStart)
                return false;
            m_dragging = true;
        }
        // Motion is applied as the change since the previous move. Once a drag has started, every
        // move is consumed.
        applyDrag(y - m_lastY, m_pressInList);
        m_lastY = y;
        return true;
    case QEvent::MouseButtonRelease: {
        if (me->button() != Qt::LeftButton || !m_pressed)
            return false;
        const bool wasDragging = m_dragging;
        m_pressed = false;
        m_dragging = false;
        if (wasDragging) {
            // Only a release that ends a drag is consumed. A plain release passes through and
            // completes a normal click.
            cancelClick(target, *me); // a drag is not a click
            endDrag();
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

bool BottomSheet::handleWheel(QWidget *target, QEvent *event)
{
    if (target != panel() && !panel()->isAncestorOf(target))
        return false;
    auto *we = static_cast<QWheelEvent *>(event);
    int dy = we->pixelDelta().y();
    if (dy == 0)
        dy = we->angleDelta().y() * 48 / 120;
    if (dy == 0)
        return true;
    // The wheel resizes the sheet within its range and then scrolls the list;
    // it never closes the sheet.
    if (!m_draggable)
        return false;
    // Negative dy grows the sheet toward m_max before the list sees the wheel. With a window of
    // 800, dy -48 adds 0.06 to the fraction.
    if (dy < 0 && m_fraction < m_max) {
        m_fraction = qMin(m_max, m_fraction + double(-dy) / qMax(1, windowHeight()));
        relayout();
        return true;
    }
    // Positive dy shrinks the sheet only once the list is at its top, and never below m_min, so
    // the wheel cannot close it.
    if (dy > 0 && listAtTop() && m_fraction > m_min) {
        m_fraction = qMax(m_min, m_fraction - double(dy) / qMax(1, windowHeight()));
        relayout();
        return true;
    }
    // Otherwise the wheel event is not consumed and reaches the list as usual.
    return false;
}

bool BottomSheet::listAtTop() const
{
    // Without a list, the content counts as being at its top, so downward motion goes to the
    // sheet.
    if (!m_scrollArea)
        return true;
    const QScrollBar *bar = m_scrollArea->verticalScrollBar();
    return bar->value() <= bar->minimum();
}

int BottomSheet::scrollList(int dy)
{
    // Positive dy: the pointer moves down, so the list shows earlier rows.
    if (!m_scrollArea)
        return dy;
    QScrollBar *bar = m_scrollArea->verticalScrollBar();
    const int before = bar->value();
    bar->setValue(before - dy);
    const int moved = before - bar->value();
    // This returns the part of dy the scroll bar could not absorb. With the value at 30 and dy 50,
    // the bar reaches 0, moved is 30, and 20 is returned.
    return dy - moved;
}

bool BottomSheet::applyDrag(int dy, bool fromList)
{
    // A height of at least 1 keeps the fraction divisions below from dividing by zero.
    const int h = qMax(1, windowHeight());
    if (dy == 0)
        return false;
    if (m_draggable) {
        if (dy < 0) {
            // Up: the sheet grows to its maximum first, then the list scrolls.
            const double room = (m_max - m_fraction) * h;
            // Upward growth is limited by the remaining room. For example, h 800, fraction 0.6 and
            // max 0.85 give room 200. Then dy -250 grows the sheet by 200, and the remaining -50
            // scrolls the list if the press began in it.
            const int grow = qMin<int>(-dy, qMax(0, qRound(room)));
            m_fraction = qMin(m_max, m_fraction + double(grow) / h);
            const int rest = dy + grow;
            if (rest < 0 && fromList)
                scrollList(rest);
        } else {
            // Down: the list scrolls back to its top first, then the sheet shrinks.
            const int rest = fromList ? scrollList(dy) : dy;
            // The leftover downward motion may take the fraction below m_min; endDrag then decides
            // whether to dismiss or snap back.
            if (rest > 0)
                m_fraction = qMax(0.0, m_fraction - double(rest) / h);
        }
    } else {
        if (dy < 0) {
            // For a content-sized sheet, upward motion first takes back the drag offset, and any
            // remainder scrolls the list.
            const int back = qMin(m_dragOffset, -dy);
            m_dragOffset -= back;
            if (dy + back < 0 && fromList)
                scrollList(dy + back);
        } else {
            const int rest = fromList ? scrollList(dy) : dy;
            // Leftover downward motion adds to the offset, which panelGeometry subtracts from the
            // panel height.
            m_dragOffset += qMax(0, rest);
        }
    }
    relayout();
    return true;
}

void BottomSheet::endDrag()
{
    if (m_draggable) {
        // Below the minimum, the sheet is dismissed if it is dismissible; otherwise it snaps back
        // to m_min.
        if (m_fraction < m_min) {
            if (isDismissible()) {
                dismiss();
                return;
            }
            m_fraction = m_min;
        }
    } else {
        // Adding the offset back gives the undragged height. With a natural height of 300 the
        // threshold is 100, so an offset of 120 dismisses the sheet.
        const int full = panelGeometry().height() + m_dragOffset;
        if (m_dragOffset > full / 3 && isDismissible()) {
            dismiss();
            return;
        }
        // Otherwise the sheet returns to its full content height.
        m_dragOffset = 0;
    }
    relayout();
}

} // namespace quorvane
