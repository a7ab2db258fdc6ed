/*
 * Holds the child in a zero-margin layout and copies its size policy, so the wrapper sizes as the
 * child would alone.
 */
#include "components/staggered_list_item.h"

#include <QVBoxLayout>

namespace quorvane {

StaggeredListItem::StaggeredListItem(QWidget *child, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    setSizePolicy(child->sizePolicy());
}

} // namespace quorvane
