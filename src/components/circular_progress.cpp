/*
 * Implements a fixed-size spinner. A negative progress draws a 100° arc that a 16 ms timer
 * rotates, and a value from 0 to 1 draws an arc of up to 300°. updateTimer runs the timer only
 * while the widget is visible and the progress is negative; setProgress, showEvent and hideEvent
 * each call it.
 */
#include "components/circular_progress.h"

#include "theme/app_theme.h"

#include <QPainter>

namespace quorvane {

CircularProgress::CircularProgress(QWidget *parent)
    : CircularProgress(Size::Normal, parent)
{
}

CircularProgress::CircularProgress(Size size, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_color(AppTheme::darkTheme().primary)
    , m_timer(new QTimer(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The size is fixed from Size, giving a square of 20 or 36 px.
    setFixedSize(sizeHint());
    m_timer->setInterval(16);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Each tick turns the arc 6°, so one full turn takes 60 ticks, about 960 ms.
        m_angle = (m_angle + 6) % 360;
        update();
    });
}

void CircularProgress::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void CircularProgress::setProgress(qreal progress)
{
    m_progress = progress;
    updateTimer();
    update();
}

int CircularProgress::diameter() const
{
    return m_size == Size::Small ? 20 : 36;
}

int CircularProgress::stroke() const
{
    return m_size == Size::Small ? 2 : 4;
}

QSize CircularProgress::sizeHint() const
{
    return {diameter(), diameter()};
}

QString CircularProgress::accessibleFallbackName() const
{
    return QStringLiteral("Loading");
}

void CircularProgress::addAccessibleState(QAccessible::State &state) const
{
    state.busy = true;
}

void CircularProgress::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color, stroke());
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // The inset of half the stroke plus 1 px keeps the round caps inside the widget.
    const qreal inset = stroke() / 2.0 + 1;
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    if (m_progress >= 0) {
        // Qt measures angles in sixteenths of a degree. The arc starts at 12 o'clock and the
        // negative span runs clockwise. Progress 0.5 gives 150°, and values outside 0..1 are
        // clamped.
        p.drawArc(r, 90 * 16, -qRound(qBound(0.0, m_progress, 1.0) * 300 * 16));
        return;
    }
    // A quarter-and-a-bit arc going round.
    p.drawArc(r, -m_angle * 16, 100 * 16);
}

void CircularProgress::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateTimer();
}

void CircularProgress::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateTimer();
}

void CircularProgress::updateTimer()
{
    if (isVisible() && m_progress < 0)
        m_timer->start();
    else
        m_timer->stop();
}

} // namespace quorvane
