/*
 * A filled button sized from its label's metrics plus padding and an optional 18-pixel icon with
 * an 8-pixel gap. Painting fills a rounded rectangle, draws the base's focus ring, then centres
 * the icon and label together. While busy the label is left out and the base's indicator, coloured
 * here, takes its place.
 */
#include "components/main_button.h"

#include "components/circular_progress.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QPainter>

namespace quorvane {

MainButton::MainButton(const QString &text, QWidget *parent)
    : ButtonBase(text, parent)
    , m_color(AppTheme::darkTheme().primary)
{
    const AppTheme theme = AppTheme::darkTheme();
    setFont(theme.font(theme.buttonFontSize, theme.buttonFontWeight));
    // White, to match the label it replaces.
    busyIndicator()->setColor(theme.onColor);
    // The height stays at sizeHint; the width can follow the layout.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void MainButton::setIconName(const QString &name)
{
    m_iconName = name;
    // The icon changes the width sizeHint reports, so layouts must ask again.
    updateGeometry();
    update();
}

void MainButton::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize MainButton::sizeHint() const
{
    const AppTheme theme = AppTheme::darkTheme();
    const QFontMetrics fm(font());
    int w = fm.horizontalAdvance(text()) + 2 * theme.buttonPaddingH;
    if (!m_iconName.isEmpty())
        w += 18 + 8;
    // A font shorter than 20 pixels still counts as 20, so the button's height does not shrink
    // with small fonts.
    const int h = qMax(fm.height(), 20) + 2 * theme.buttonPaddingV;
    return {w, h};
}

QSize MainButton::minimumSizeHint() const
{
    // A square of the button's height, so a layout can squeeze it below its label width.
    return {sizeHint().height(), sizeHint().height()};
}

void MainButton::paintEvent(QPaintEvent *)
{
    const AppTheme theme = AppTheme::darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_color;
    QColor fg = theme.onColor;
    // A busy button keeps its normal fill even when disabled.
    if (!isEnabled() && !isBusy()) {
        // Material's disabled look: faint fill, faint label.
        fill = QColor(255, 255, 255, 31);
        fg = QColor(255, 255, 255, 97);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(rect(), theme.buttonRadius, theme.buttonRadius);
    paintFocusRing(p, theme.buttonRadius);
    if (isBusy())
        return;

    p.setFont(font());
    const QFontMetrics fm(font());
    const int textWidth = fm.horizontalAdvance(text());
    const int iconWidth = m_iconName.isEmpty() ? 0 : 18 + 8;
    // Icon and text are centred as one group. For example, in a width of 200 with text 100 and
    // icon 26, x is 37: the icon sits at 37 and the text at 63.
    int x = (width() - textWidth - iconWidth) / 2;
    if (iconWidth) {
        p.drawPixmap(x, (height() - 18) / 2, materialIconPixmap(m_iconName, fg, 18, devicePixelRatioF()));
        x += iconWidth;
    }
    p.setPen(fg);
    p.drawText(QRect(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace quorvane
