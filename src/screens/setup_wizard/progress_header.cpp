/*
 * Draws the wizard's row of step markers and gives screen readers a one-line summary of it.
 * setStepIndex stores the current step and asks for a repaint only when the step changed.
 * paintEvent splits the width into stepCount equal slots and asks lookOf for each marker's
 * colours; lookOf gets them from wizard::markerFor, which compares the marker with the current
 * step. accessibleFallbackName reads the same index and the shared labels list, so the spoken text
 * matches the drawn labels.
 */
#include "screens/setup_wizard/progress_header.h"

#include "providers/setup_wizard_provider.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QPainter>

namespace quorvane {

const QStringList &ProgressHeader::labels()
{
    // The names are in step order. paintEvent and accessibleFallbackName index this list by step,
    // so it needs at least stepCount entries.
    static const QStringList names = {QStringLiteral("Brand"), QStringLiteral("Design"), QStringLiteral("Products"),
                                      QStringLiteral("Pricing"), QStringLiteral("Launch")};
    return names;
}

ProgressHeader::ProgressHeader(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("progressHeader"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProgressHeader::setStepIndex(int stepIndex)
{
    // redraw calls this on every holder change, so an unchanged index must not trigger a repaint.
    if (stepIndex == m_stepIndex)
        return;
    m_stepIndex = stepIndex;
    update();
}

ProgressHeader::Look ProgressHeader::lookOf(int marker) const
{
    const AppTheme theme = AppTheme::darkTheme();
    // A done marker gets a filled green circle with a check, and the current marker a filled
    // accent circle. When fill equals outline, paintEvent draws no pen.
    switch (wizard::markerFor(marker, m_stepIndex)) {
    case wizard::Marker::done:
        return {theme.success, theme.success, theme.textSecondary, true};
    case wizard::Marker::current:
        return {theme.primary, theme.primary, theme.onColor, false};
    case wizard::Marker::later:
        break;
    }
    // Later steps, and any value the switch does not list, fall through to a dark circle with a
    // muted outline.
    return {theme.surface, theme.textMuted, theme.textSecondary, false};
}

QString ProgressHeader::accessibleFallbackName() const
{
    // The index is clamped so that an out-of-range step still names a real one. With five steps,
    // index 7 reads "Step 5 of 5: Launch" and index -1 reads "Step 1 of 5: Brand".
    const int index = qBound(0, m_stepIndex, SetupWizardNotifier::stepCount - 1);
    return QStringLiteral("Step %1 of %2: %3").arg(index + 1).arg(SetupWizardNotifier::stepCount).arg(labels().at(index));
}

void ProgressHeader::paintEvent(QPaintEvent *)
{
    const AppTheme theme = AppTheme::darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Each marker gets an equal slot. At 400 px wide with five steps, a slot is 80 px, so marker 2
    // is centred at 80*2+40 = 200.
    const qreal slot = qreal(width()) / SetupWizardNotifier::stepCount;
    constexpr qreal d = 28;
    const QFont numberFont = theme.font(13, QFont::Bold);
    const QFont labelFont = theme.font(11, QFont::Medium);
    for (int i = 0; i < SetupWizardNotifier::stepCount; ++i) {
        const Look look = lookOf(i);
        const qreal cx = slot * i + slot / 2;
        const QRectF circle(cx - d / 2, 8, d, d);
        p.setPen(look.fill == look.outline ? QPen(Qt::NoPen) : QPen(look.outline, 1.5));
        p.setBrush(look.fill);
        // The circle is inset by half the 1.5 px pen so the outline stays inside the 28 px
        // rectangle.
        p.drawEllipse(circle.adjusted(0.75, 0.75, -0.75, -0.75));
        if (look.check) {
            // The 18 px check is centred on the circle; each offset of 9 is half its size.
            const QPixmap check = materialIconPixmap(QStringLiteral("check"), theme.onColor, 18, devicePixelRatioF());
            p.drawPixmap(QPointF(cx - 9, circle.center().y() - 9), check);
        } else {
            p.setFont(numberFont);
            // The number's colour is chosen from the marker state again, because look.label is the
            // colour of the text under the circle.
            p.setPen(wizard::markerFor(i, m_stepIndex) == wizard::Marker::current ? theme.onColor : theme.textMuted);
            p.drawText(circle, Qt::AlignCenter, QString::number(i + 1));
        }
        p.setFont(labelFont);
        p.setPen(look.label);
        p.drawText(QRectF(slot * i, circle.bottom() + 6, slot, 16), Qt::AlignHCenter | Qt::AlignTop, labels().at(i));
    }
}

} // namespace quorvane
