/*
 * Draws one preset as a filled circle with its name underneath, and picks an outline colour by how
 * well the fill stands out against the theme surface. setMarked records the state, tells assistive
 * tools that the checked state changed and, when asked and shown, runs m_mark from 0 to 1 or back.
 * Each animation step repaints, and paintEvent reads markProgress to scale the glow, the white
 * ring and the check mark. The helpers compute a luminance contrast ratio between two colours.
 */
#include "components/color_swatch.h"

#include "components/plain_tool_tip.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QPainter>

#include <cmath>

namespace quorvane {

namespace {

qreal relativeLuminance(const QColor &c)
{
    // Linearises one 0..1 sRGB channel before the channels are weighted by how bright each looks.
    const auto channel = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

qreal contrast(const QColor &a, const QColor &b)
{
    const qreal la = relativeLuminance(a);
    const qreal lb = relativeLuminance(b);
    // The ratio runs from 1 (same luminance) to 21 (black against white: 1.05 / 0.05); the 0.05
    // keeps a black colour from dividing by zero.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// What a shape's edge needs to be seen against its background.
constexpr qreal kVisibleContrast = 3.0;

} // namespace

ColorSwatch::ColorSwatch(ColorPreset preset, QWidget *parent)
    : ButtonBase(preset.name, parent)
    , m_preset(std::move(preset))
{
    setObjectName(QStringLiteral("swatch_") + m_preset.name);
    setPlainToolTip(this, m_preset.name);
    setFixedSize(sizeHint());
    m_mark.setDuration(200);
    m_mark.setStartValue(0.0);
    m_mark.setEndValue(1.0);
    // qOverload picks the no-argument update(), so each animation step schedules one repaint.
    connect(&m_mark, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void ColorSwatch::setMarked(bool marked, bool fade)
{
    if (marked == m_marked)
        return;
    m_marked = marked;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    // The event only names the checked flag as changed; assistive tools read the new value back
    // through addAccessibleState.
    QAccessible::updateAccessibility(&event);
    m_mark.stop();
    // A hidden swatch, or a change without fade, gets no animation, so markProgress jumps straight
    // to 0 or 1.
    if (fade && isVisible()) {
        m_mark.setDirection(marked ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
        m_mark.start();
    }
    update();
}

void ColorSwatch::addAccessibleState(QAccessible::State &state) const
{
    ButtonBase::addAccessibleState(state);
    state.checkable = true;
    state.checked = m_marked;
}

QColor ColorSwatch::outlineColor() const
{
    const AppTheme theme = AppTheme::darkTheme();
    const QColor fill = QColor::fromRgba(hex(m_preset.primary));
    return contrast(fill, theme.surface) < kVisibleContrast ? theme.textMuted : theme.line;
}

qreal ColorSwatch::outlineWidth() const
{
    // The lighter outline is drawn 1.5 wide so a low-contrast circle keeps a visible edge.
    return outlineColor() == AppTheme::darkTheme().line ? 1.0 : 1.5;
}

qreal ColorSwatch::markProgress() const
{
    if (m_mark.state() == QAbstractAnimation::Running)
        return m_mark.currentValue().toReal();
    return m_marked ? 1.0 : 0.0;
}

void ColorSwatch::paintEvent(QPaintEvent *)
{
    const AppTheme theme = AppTheme::darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = QColor::fromRgba(hex(m_preset.primary));
    const qreal progress = markProgress();
    // With the 64-wide hint, the 44 px circle spans x 10 to 54 and y 6 to 50.
    constexpr qreal d = 44;
    const QRectF circle((width() - d) / 2, 6, d, d);
    if (progress > 0) {
        // A soft glow in the swatch's own colour, fading outwards.
        for (int ring = 6; ring >= 1; --ring) {
            QColor glow = color;
            // The six rings overlap, so the alpha piles up near the circle and thins out towards
            // the outermost ring, 6 px out.
            glow.setAlphaF(18 / 255.0 * progress);
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawEllipse(circle.adjusted(-ring, -ring, ring, ring));
        }
    }
    p.setPen(QPen(outlineColor(), outlineWidth()));
    p.setBrush(color);
    // Inset by 1.5 so that a pen up to 3 px wide stays inside the circle's 44 px box.
    p.drawEllipse(circle.adjusted(1.5, 1.5, -1.5, -1.5));
    if (progress > 0) {
        QColor ring = Qt::white;
        ring.setAlphaF(progress);
        p.setPen(QPen(ring, 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle.adjusted(1.5, 1.5, -1.5, -1.5));
        p.setOpacity(progress);
        const QPixmap check = materialIconPixmap(QStringLiteral("check"), Qt::white, 22, devicePixelRatioF());
        // Offset by half the icon's 22 px size, so the check sits centred on the circle.
        p.drawPixmap(QPointF(circle.center().x() - 11, circle.center().y() - 11), check);
        p.setOpacity(1);
    }
    paintFocusRing(p, 12);
    p.setFont(theme.font(11, m_marked ? QFont::DemiBold : QFont::Normal));
    p.setPen(m_marked ? theme.onColor : theme.textSecondary);
    // Starts 6 px below the circle, at y 56, and ends at 72, inside the 76-high hint.
    const QRectF label(0, circle.bottom() + 6, width(), 16);
    p.drawText(label, Qt::AlignHCenter | Qt::AlignTop,
               p.fontMetrics().elidedText(m_preset.name, Qt::ElideRight, width()));
}

} // namespace quorvane
