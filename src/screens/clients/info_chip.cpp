/*
 * Draws a fixed-size pill holding a small icon in the brand colour and one line of text. The size
 * hint asks for padding, icon, gap and the full text width, capped at maxWidth. paintEvent then
 * cuts the text with an ellipsis to whatever width the chip actually got.
 */
#include "screens/clients/info_chip.h"

#include "components/plain_tool_tip.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QPainter>

namespace quorvane {

namespace {
constexpr int kPadH = 12;
constexpr int kIcon = 16;
constexpr int kGap = 6;
constexpr int kHeight = 32;
constexpr int kTextPx = 13;
} // namespace

InfoChip::InfoChip(const QString &iconName, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_iconName(iconName)
    , m_text(text)
{
    setAccessibleName(text);
    setPlainToolTip(this, text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize InfoChip::sizeHint() const
{
    const int textWidth = QFontMetrics(AppTheme::darkTheme().font(kTextPx)).horizontalAdvance(m_text);
    // Example: a text 100 px wide asks for 24 + 16 + 6 + 100 + 1 = 147 px, unless maxWidth is
    // smaller.
    return {qMin(maxWidth, 2 * kPadH + kIcon + kGap + textWidth + 1), kHeight};
}

void InfoChip::paintEvent(QPaintEvent *)
{
    const AppTheme theme = AppTheme::darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme.line, 1));
    p.setBrush(theme.background);
    // A radius of half the height gives fully round ends; the half-pixel inset keeps the 1 px
    // stroke inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0, height() / 2.0);
    p.drawPixmap(kPadH, (height() - kIcon) / 2, materialIconPixmap(m_iconName, theme.primary, kIcon, devicePixelRatioF()));
    const QFont font = theme.font(kTextPx);
    const int left = kPadH + kIcon + kGap;
    // Clamped at 0 so that a chip squeezed below its padding and icon still gets a valid text
    // rect.
    const int width = qMax(0, this->width() - left - kPadH);
    p.setFont(font);
    p.setPen(theme.textSecondary);
    p.drawText(QRect(left, 0, width, height()), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(font).elidedText(m_text, Qt::ElideRight, width));
}

} // namespace quorvane
