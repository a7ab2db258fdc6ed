/*
 * Paints a flat text button with an optional Material icon and the label, centred together as one
 * group in the button's colour, over the focus ring drawn by ButtonBase. sizeHint and paintEvent
 * use the same measure (text advance plus an 8 px gap and an 18 px icon), so the painted group
 * fits the hinted width. While busy, paintEvent draws the focus ring and returns without the icon
 * or label.
 */
#include "components/text_button.h"

#include "components/circular_progress.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QPainter>

namespace quorvane {

namespace {
constexpr int kPaddingH = 12;
constexpr int kHeight = 40;
constexpr int kIcon = 18;
} // namespace

TextButton::TextButton(const QString &text, QWidget *parent)
    : ButtonBase(text, parent)
    , m_color(AppTheme::darkTheme().primary)
{
    const AppTheme theme = AppTheme::darkTheme();
    setFont(theme.font(theme.bodyFontSize, QFont::Medium));
    // The busy indicator takes the label colour here and again in setColor, so the two stay in
    // step.
    busyIndicator()->setColor(m_color);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TextButton::setColor(const QColor &color)
{
    m_color = color;
    busyIndicator()->setColor(color);
    update();
}

void TextButton::setIconName(const QString &name)
{
    m_iconName = name;
    // Adding or removing an icon changes the width sizeHint reports, so the layout is asked to
    // recompute.
    updateGeometry();
    update();
}

QSize TextButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // Example: a 60 px label with an icon gives 60 + 24 + 26 = 110 px wide; the height is always
    // 40.
    int w = fm.horizontalAdvance(text()) + 2 * kPaddingH;
    if (!m_iconName.isEmpty())
        w += kIcon + 8;
    return {w, kHeight};
}

void TextButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintFocusRing(p, kHeight / 2);
    if (isBusy())
        return;
    QColor fg = m_color;
    // A disabled button drops its own colour, including a destructive red, for translucent white.
    if (!isEnabled())
        fg = QColor(255, 255, 255, 97);
    const QFontMetrics fm(font());
    const int textWidth = fm.horizontalAdvance(text());
    const int iconWidth = m_iconName.isEmpty() ? 0 : kIcon + 8;
    // Centring the group: in a 110 px button with a 60 px label and an icon, x = (110 - 60 - 26) /
    // 2 = 12, and the text starts at 38.
    int x = (width() - textWidth - iconWidth) / 2;
    if (iconWidth) {
        p.drawPixmap(x, (height() - kIcon) / 2, materialIconPixmap(m_iconName, fg, kIcon, devicePixelRatioF()));
        x += iconWidth;
    }
    p.setFont(font());
    p.setPen(fg);
    // The rectangle is one pixel wider than the measured advance, leaving spare room at the text's
    // end.
    p.drawText(QRect(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace quorvane
