/*
 * Paints a line in the theme's line colour, with a fixed thickness across one axis while it
 * stretches along the other; indents shorten the painted part at each end.
 */
#include "components/divider.h"

#include "theme/app_theme.h"

#include <QPainter>

namespace quorvane {

Divider::Divider(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
    , m_orientation(orientation)
{
    // The thickness comes from the theme, so the fixed cross-axis size follows it.
    const int t = AppTheme::darkTheme().dividerThickness;
    if (orientation == Qt::Horizontal) {
        setFixedHeight(t);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(t);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

void Divider::setIndent(int start, int end)
{
    m_start = start;
    m_end = end;
    update();
}

void Divider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor c = AppTheme::darkTheme().line;
    // For example, a 300-wide horizontal divider with indents 16 and 0 fills a 284-wide strip
    // starting at x 16; a vertical one does the same along its height.
    if (m_orientation == Qt::Horizontal)
        p.fillRect(QRect(m_start, 0, width() - m_start - m_end, height()), c);
    else
        p.fillRect(QRect(0, m_start, width(), height() - m_start - m_end), c);
}

} // namespace quorvane
