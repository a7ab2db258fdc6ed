/*
 * Paints the Google sign-in button on top of ButtonBase's text, busy and focus handling: a white
 * rounded box, then mark and label centred as one group.
 */
#include "screens/auth/google_button.h"

#include "components/circular_progress.h"
#include "screens/auth/google_mark.h"
#include "theme/app_theme.h"

#include <QPainter>

namespace quorvane {

namespace {
constexpr int kHeight = 52;
constexpr int kGap = 12;
} // namespace

GoogleButton::GoogleButton(const QString &text, QWidget *parent)
    : ButtonBase(text, parent)
{
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(16);
    font.setWeight(QFont::Medium);
    setFont(font);
    busyIndicator()->setColor(AppTheme::darkTheme().primary);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize GoogleButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // Mark, gap, text and 48 pixels of padding: a 140-pixel label asks for 20 + 12 + 140 + 48 =
    // 220 by 52.
    return {markSize + kGap + fm.horizontalAdvance(text()) + 48, kHeight};
}

QSize GoogleButton::minimumSizeHint() const
{
    return {kHeight, kHeight};
}

void GoogleButton::paintEvent(QPaintEvent *)
{
    const int radius = AppTheme::darkTheme().buttonRadius;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A busy button keeps full opacity even while disabled.
    if (!isEnabled() && !isBusy())
        p.setOpacity(0.6);
    p.setPen(QPen(borderColor(), 1));
    p.setBrush(Qt::white);
    // Inset by half a pixel so the 1-pixel border falls on whole pixels rather than blurring
    // across two.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    paintFocusRing(p, radius);
    if (isBusy())
        return;
    const QFontMetrics fm(font());
    const int textWidth = fm.horizontalAdvance(text());
    // Centres mark and label together: 300 wide with a 140-pixel label gives x = (300 - 172) / 2 =
    // 64, and the text starts at 96.
    const int x = (width() - markSize - kGap - textWidth) / 2;
    GoogleMark::paint(p, QRectF(x, (height() - markSize) / 2.0, markSize, markSize));
    p.setFont(font());
    p.setPen(labelColor());
    p.drawText(QRect(x + markSize + kGap, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace quorvane
