/*
 * Stacks the cards with no spacing, relying on each card's own gap, and a final stretch keeps them
 * at the top; a negative count is treated as 0.
 */
#include "components/shimmer_list.h"

#include "components/shimmer_card.h"

#include <QVBoxLayout>

namespace quorvane {

ShimmerList::ShimmerList(int count, qreal itemHeight, QWidget *parent)
    : QWidget(parent)
    , m_count(qMax(0, count))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < m_count; ++i)
        layout->addWidget(new ShimmerCard(itemHeight, this));
    layout->addStretch(1);
}

} // namespace quorvane
