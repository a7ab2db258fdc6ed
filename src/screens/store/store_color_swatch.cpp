/*
 * A round colour swatch for one preset, built on QAbstractButton. A QVariantAnimation runs a
 * 0-to-1 progress value over 200 ms, and paintEvent reads it to fade in the ring, glow and check
 * mark. setMarked is the only place the mark changes; a click, whether from the mouse,
 * Return/Enter or the assistive press action, just goes through QAbstractButton's click. The owner
 * decides which swatch becomes marked.
 */
#include "screens/store/store_color_swatch.h"

#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QKeyEvent>
#include <QPainter>

namespace quorvane {

StoreColorSwatch::StoreColorSwatch(ColorPreset preset, QWidget *parent)
    : QAbstractButton(parent)
    , m_preset(std::move(preset))
{
    // For example, a preset named "Ocean" gets the object name "swatch_Ocean".
    setObjectName(QStringLiteral("swatch_") + m_preset.name);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setText(m_preset.name);
    m_mark.setDuration(200);
    m_mark.setStartValue(0.0);
    m_mark.setEndValue(1.0);
    // Each animation step repaints the swatch.
    connect(&m_mark, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void StoreColorSwatch::setMarked(bool marked)
{
    // Repeating the same value does nothing, so it neither restarts the fade nor repaints.
    if (marked == m_marked)
        return;
    m_marked = marked;
    m_mark.stop();
    // Running the animation backward plays from 1 down to 0, which fades the mark out.
    m_mark.setDirection(marked ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    // A hidden swatch jumps straight to its end state, so it shows no fade when it appears.
    if (isVisible())
        m_mark.start();
    else
        m_mark.setCurrentTime(marked ? m_mark.duration() : 0);
    update();
}

void StoreColorSwatch::addAccessibleState(QAccessible::State &state) const
{
    // Reported as checkable and checked, to match its RadioButton role.
    state.checkable = true;
    state.checked = m_marked;
}

QStringList StoreColorSwatch::accessibleActionNames() const
{
    return {QAccessibleActionInterface::pressAction()};
}

void StoreColorSwatch::doAccessibleAction(const QString &name)
{
    if (name == QAccessibleActionInterface::pressAction())
        click();
}

void StoreColorSwatch::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter click the swatch; Space is left to QAbstractButton's own handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void StoreColorSwatch::paintEvent(QPaintEvent *)
{
    const AppTheme theme = AppTheme::darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = QColor::fromRgba(hex(m_preset.primary));
    // When no fade is running, progress follows m_marked, so a value left over from a stopped
    // animation is never used.
    const qreal progress = m_mark.state() == QAbstractAnimation::Running ? m_mark.currentValue().toReal()
                                                                          : (m_marked ? 1.0 : 0.0);
    // The circle's centre sits 28px from the top with radius 20, so it spans y 8 to 48; the name
    // sits at y 54 to 74, inside the 78px size hint.
    const QPointF centre(width() / 2.0, 28);
    const qreal radius = 20;
    if (progress > 0) {
        QColor glow = color;
        // Draws three discs at radii 29, 27 and 25, each at 0.12 times progress alpha. They
        // overlap, so the glow grows denser towards the circle.
        for (int i = 3; i >= 1; --i) {
            glow.setAlphaF(0.12 * progress);
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawEllipse(centre, radius + 3 + i * 2, radius + 3 + i * 2);
        }
    }
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(centre, radius, radius);
    if (progress > 0) {
        QColor ring = Qt::white;
        ring.setAlphaF(progress);
        p.setPen(QPen(ring, 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, radius + 1.5, radius + 1.5);
        p.setOpacity(progress);
        const QPixmap check = materialIconPixmap(QStringLiteral("check"), Qt::white, 22, devicePixelRatioF());
        // The 22px check is offset by half its size to centre it on the circle.
        p.drawPixmap(QPointF(centre.x() - 11, centre.y() - 11), check);
        p.setOpacity(1);
    }
    if (hasFocus()) {
        QColor focus = theme.onColor;
        focus.setAlpha(120);
        p.setPen(QPen(focus, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
    // The marked swatch's name is bolder and brighter.
    p.setFont(theme.font(11, m_marked ? QFont::DemiBold : QFont::Normal));
    p.setPen(m_marked ? theme.onColor : theme.textSecondary);
    p.drawText(QRect(0, 54, width(), 20), Qt::AlignHCenter | Qt::AlignVCenter,
               p.fontMetrics().elidedText(m_preset.name, Qt::ElideRight, width()));
}

} // namespace quorvane
