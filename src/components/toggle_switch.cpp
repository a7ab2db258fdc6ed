/*
 * Paints a fixed 52×32 checkable button as a track and knob in the dark theme's colours. Return,
 * Enter and both accessibility actions go through click(), so every route toggles
 * QAbstractButton's own checked state and emits its signals. A focus ring is drawn only while the
 * switch has focus that arrived by Tab or Backtab, which focusInEvent records.
 */
#include "components/toggle_switch.h"

#include "theme/app_theme.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

namespace quorvane {

ToggleSwitch::ToggleSwitch(const QString &accessibleLabel, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(accessibleLabel);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover, false);
    // Fixed at sizeHint, so the fixed knob sizes and offsets in paintEvent always fit the box.
    setFixedSize(sizeHint());
}

QStringList ToggleSwitch::accessibleActionNames() const
{
    return {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction()};
}

void ToggleSwitch::doAccessibleAction(const QString &name)
{
    // The toggle and press actions both click once; while disabled, every action is ignored.
    if (isEnabled() && (name == QAccessibleActionInterface::toggleAction() || name == QAccessibleActionInterface::pressAction()))
        click();
}

void ToggleSwitch::keyPressEvent(QKeyEvent *event)
{
    // Space is left to the base class, which treats it as a press as well.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ToggleSwitch::focusInEvent(QFocusEvent *event)
{
    // Focus from a mouse click or from code clears the flag, so clicking the switch shows no ring.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    const AppTheme theme = AppTheme::darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.38);
    // The track is inset by 1 pixel: in 52×32 it is 50×30 at (1,1), with radius 15.
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal r = track.height() / 2;
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme.primary);
        p.drawRoundedRect(track, r, r);
        const qreal d = 24;
        p.setBrush(theme.onColor);
        // The on-knob is 24 pixels, with its right edge 4 pixels inside the track: x = 51 − 4 − 24
        // = 23, y = 16 − 12 = 4.
        p.drawEllipse(QRectF(track.right() - 4 - d, track.center().y() - d / 2, d, d));
    } else {
        p.setPen(QPen(theme.textMuted, 2));
        p.setBrush(theme.surface);
        // Inset 1 more pixel, so the 2-pixel outline stays inside the track; the 16-pixel off-knob
        // starts at x 9.
        p.drawRoundedRect(track.adjusted(1, 1, -1, -1), r - 1, r - 1);
        const qreal d = 16;
        p.setPen(Qt::NoPen);
        p.setBrush(theme.textMuted);
        p.drawEllipse(QRectF(track.left() + 8, track.center().y() - d / 2, d, d));
    }
    if (hasFocus() && m_keyboardFocus) {
        // Full opacity, so the ring is not dimmed by the disabled fade set above.
        p.setOpacity(1);
        QColor ring = theme.onColor;
        ring.setAlpha(160);
        p.setPen(QPen(ring, 1.5));
        p.setBrush(Qt::NoBrush);
        // The half-pixel inset keeps the 1.5-pixel stroke inside the widget; radius r+1 follows
        // the track's curve grown by 1 pixel.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r + 1, r + 1);
    }
}

} // namespace quorvane
