/*
 * Paints one colour preset as a selectable circle and reports it to assistive tools as a checkable
 * button that is checked while marked. setMarked repaints only when the state changes. paintEvent
 * draws the glow, ring, check mark, focus ring and name from m_marked and focus alone.
 */
#include "screens/setup_wizard/color_swatch.h"

#include "components/plain_tool_tip.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QPainter>

namespace quorvane {

ColorSwatch::ColorSwatch(ColorPreset preset, QWidget *parent)
    : ButtonBase(preset.name, parent)
    , m_preset(std::move(preset))
{
    setObjectName(QStringLiteral("swatch_") + m_preset.name);
    setPlainToolTip(this, m_preset.name);
    // Fixed at the 64 by 76 size hint, so the flow layout never stretches or squeezes a swatch.
    setFixedSize(sizeHint());
}

void ColorSwatch::setMarked(bool marked)
{
    // Skips the repaint when nothing changes, because the design page's redraw calls this for
    // every swatch on each state change.
    if (marked == m_marked)
        return;
    m_marked = marked;
    update();
}

void ColorSwatch::addAccessibleState(QAccessible::State &state) const
{
    ButtonBase::addAccessibleState(state);
    state.checkable = true;
    state.checked = m_marked;
}

void ColorSwatch::paintEvent(QPaintEvent *)
{
    const AppTheme theme = AppTheme::darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = QColor::fromRgba(hex(m_preset.primary));
    constexpr qreal d = 44;
    // A 44-pixel circle centred horizontally and 6 pixels from the top; in a 64-pixel-wide swatch
    // it spans x from 10 to 54.
    const QRectF circle((width() - d) / 2, 6, d, d);
    if (m_marked) {
        // A soft glow in the swatch's own colour, fading outwards.
        for (int ring = 6; ring >= 1; --ring) {
            // Six rings with alpha 18 overlap, so the glow is six layers thick at the circle's
            // edge and one layer thick at 6 pixels out.
            QColor glow = color;
            glow.setAlpha(18);
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawEllipse(circle.adjusted(-ring, -ring, ring, ring));
        }
    }
    p.setPen(m_marked ? QPen(Qt::white, 3) : QPen(theme.line, 1));
    p.setBrush(color);
    // Inset 1.5 so that the 3-pixel white pen stays inside the circle's bounds.
    p.drawEllipse(circle.adjusted(1.5, 1.5, -1.5, -1.5));
    if (m_marked) {
        const QPixmap check = materialIconPixmap(QStringLiteral("check"), Qt::white, 22, devicePixelRatioF());
        // The 22-pixel check mark is centred by moving its top-left corner 11 pixels up and left
        // from the circle's centre.
        p.drawPixmap(QPointF(circle.center().x() - 11, circle.center().y() - 11), check);
    }
    if (hasFocus())
        paintFocusRing(p, 12);
    p.setFont(theme.font(11, m_marked ? QFont::DemiBold : QFont::Normal));
    p.setPen(m_marked ? theme.onColor : theme.textSecondary);
    // The name line starts 6 pixels below the circle, at y 56, and is elided to the swatch's
    // width.
    const QRectF label(0, circle.bottom() + 6, width(), 16);
    p.drawText(label, Qt::AlignHCenter | Qt::AlignTop,
               p.fontMetrics().elidedText(m_preset.name, Qt::ElideRight, width()));
}

} // namespace quorvane
