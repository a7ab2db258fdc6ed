/*
 * Paints a pill-shaped label in one colour and, when pulse is set, creates a PulsingBadge child;
 * the size hint uses the same font as the painting.
 */
#include "components/status_badge.h"

#include "components/pulsing_badge.h"
#include "theme/app_theme.h"

#include <QPainter>

namespace quorvane {

namespace {
QFont badgeFont()
{
    return AppTheme::darkTheme().font(11, QFont::DemiBold);
}
} // namespace

StatusBadge::StatusBadge(const QString &label, const QColor &color, bool pulse, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (pulse)
        m_pulse = new PulsingBadge(this);
}

StatusBadge::~StatusBadge() = default;

QSize StatusBadge::sizeHint() const
{
    const QFontMetrics fm(badgeFont());
    // The text gets 10 px of padding and 1 px of outline on each side: a 40 px label gives 62 px
    // of width, and the height is the font height plus 10.
    return {fm.horizontalAdvance(m_label) + 2 * 10 + 2, fm.height() + 2 * 4 + 2};
}

void StatusBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_color;
    fill.setAlpha(30);
    QColor outline = m_color;
    outline.setAlpha(80);
    // A half-pixel inset keeps the 1 px outline inside the widget's rect.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The radius is capped at half the height, so the ends stay round on badges shorter than 40
    // px.
    const qreal radius = qMin<qreal>(20, r.height() / 2);
    p.setPen(QPen(outline, 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
    p.setFont(badgeFont());
    p.setPen(m_color);
    p.drawText(rect(), Qt::AlignCenter, m_label);
}

} // namespace quorvane
