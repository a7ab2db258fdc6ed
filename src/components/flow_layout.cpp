/*
 * Places items left to right in rows and starts a new row when the next item would pass the right
 * edge. One routine, doLayout, does both jobs: heightForWidth calls it to measure only, and
 * setGeometry calls it to place items. The layout owns its items and deletes them on destruction.
 * Widgets hidden relative to the parent widget take no room.
 */
#include "components/flow_layout.h"

#include <QWidget>

namespace quorvane {

FlowLayout::FlowLayout(QWidget *parent, int spacing)
    : QLayout(parent)
    , m_gap(spacing)
{
    // No margins by default, so measured heights start from the rect's top edge.
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt returns nullptr once the list is empty, which ends the loop; every item taken is
    // deleted here.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    // QList::value gives nullptr for an out-of-range index instead of asserting.
    return m_items.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const
{
    // The zero height is ignored: only the width decides where rows wrap, and nothing is moved.
    return doLayout(QRect(0, 0, width, 0), true);
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

QSize FlowLayout::sizeHint() const
{
    // A wrapping layout can be as narrow as its widest item, so its preferred size is that
    // minimum; its real height comes from heightForWidth.
    return minimumSize();
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    // This takes the largest width and height over all items, not their sum, because at worst each
    // row holds one item.
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

int FlowLayout::doLayout(const QRect &rect, bool testOnly) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        // isVisibleTo, not isVisible, so items hidden on purpose are skipped even before the
        // parent widget is shown.
        if (item->widget() && !item->widget()->isVisibleTo(parentWidget()))
            continue;
        const QSize hint = item->sizeHint();
        int nextX = x + hint.width() + m_gap;
        // An item wraps when its right edge passes the inclusive right edge. For example, with
        // width 100, gap 8 and items 60 wide, the second item ends at 128, so it wraps. lineHeight
        // > 0 keeps the first item of a row in place even if it is wider than the row.
        if (nextX - m_gap > area.right() + 1 && lineHeight > 0) {
            x = area.x();
            y += lineHeight + m_gap;
            nextX = x + hint.width() + m_gap;
            lineHeight = 0;
        }
        if (!testOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x = nextX;
        lineHeight = qMax(lineHeight, hint.height());
    }
    // The bottom of the last row measured from the rect's top, plus the bottom margin. For
    // example, two 32-pixel rows with gap 8 and no margins give 72.
    return y + lineHeight - rect.y() + m.bottom();
}

} // namespace quorvane
