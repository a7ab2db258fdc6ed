/*
 * Paints a rounded, surface-coloured box of the given height and makes the widget gapBelow pixels
 * taller than that box, leaving the gap empty.
 */
#include "components/shimmer_card.h"

#include "theme/app_theme.h"

#include <QPainter>

#include <cmath>

namespace quorvane {

ShimmerCard::ShimmerCard(qreal height, QWidget *parent)
    : QWidget(parent)
    , m_height(height)
{
    // The height is rounded up: a height of 72.4 gives 73 + 12 = 85 px.
    setFixedHeight(static_cast<int>(std::ceil(height)) + gapBelow);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ShimmerCard::sizeHint() const
{
    return {100, static_cast<int>(std::ceil(m_height)) + gapBelow};
}

void ShimmerCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::darkTheme().surface);
    p.drawRoundedRect(QRectF(0, 0, width(), m_height), 16, 16);
}

} // namespace quorvane
