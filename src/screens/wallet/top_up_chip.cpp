/*
 * Draws a preset amount as a rounded pill, inset by kGlow on each side. A selected chip gets glow
 * rings and an accent fill; otherwise the pill is dark with a thin outline. The chip reports
 * itself to accessibility as checkable and checked when selected. setSelected repaints and sends
 * an accessibility state change only when the value actually changes.
 */
#include "screens/wallet/top_up_chip.h"

#include "theme/app_theme.h"

#include <QPainter>

namespace quorvane {

namespace {
constexpr int kRadius = 12;
constexpr int kHeight = 48;
// Room around the pill for the selected chip's glow.
constexpr int kGlow = 3;
} // namespace

TopUpChip::TopUpChip(int dollars, QWidget *parent)
    : ButtonBase(QStringLiteral("$") + QString::number(dollars), parent)
    , m_dollars(dollars)
{
    // The object name includes the amount, for example chip25 for the 25-dollar preset.
    setObjectName(QStringLiteral("chip%1").arg(dollars));
    setFont(AppTheme::darkTheme().font(16, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TopUpChip::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

QSize TopUpChip::sizeHint() const
{
    // The preferred width is the text plus 24 pixels; the height is fixed at 48.
    return {QFontMetrics(font()).horizontalAdvance(text()) + 24, kHeight};
}

QSize TopUpChip::minimumSizeHint() const
{
    // The minimum width keeps the text, both glow margins (6) and 8 more: text 30 wide gives 44.
    return {QFontMetrics(font()).horizontalAdvance(text()) + 2 * kGlow + 8, kHeight};
}

void TopUpChip::addAccessibleState(QAccessible::State &state) const
{
    ButtonBase::addAccessibleState(state);
    state.checkable = true;
    state.checked = m_selected;
}

void TopUpChip::paintEvent(QPaintEvent *)
{
    const AppTheme theme = AppTheme::darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(kGlow, kGlow, -kGlow, -kGlow);
    if (m_selected) {
        // The glow: a few widening rings of the accent, fainter outwards.
        for (int i = kGlow; i >= 1; --i) {
            QColor glow = theme.primary;
            glow.setAlpha(28 / i);
            p.setPen(QPen(glow, 2.0 * i));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(pill, kRadius, kRadius);
        }
        p.setPen(QPen(theme.primary, 2));
        p.setBrush(theme.primary);
        // The fill is inset by 1 so the 2-wide accent pen stays within the pill.
        p.drawRoundedRect(pill.adjusted(1, 1, -1, -1), kRadius, kRadius);
    } else {
        p.setPen(QPen(QColor(0xFF2C2C2C), 1));
        p.setBrush(QColor(0xFF1E1E1E));
        // A half-pixel inset puts the 1-wide outline on whole pixels.
        p.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    }
    paintFocusRing(p, kRadius);
    p.setFont(font());
    // A disabled chip keeps its pill but shows its text muted.
    p.setPen(isEnabled() ? theme.onColor : theme.textMuted);
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace quorvane
