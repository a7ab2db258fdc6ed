/*
 * Animates the opacity of a graphics effect on a badge with a looping two-part animation while the
 * badge is shown. The constructor installs the effect and an event filter on the badge. Show
 * events call start(), which builds the animation group only when none exists. Hide events and the
 * destructor call stop(), which deletes the group and puts the opacity back at its low value.
 */
#include "components/pulsing_badge.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QWidget>

namespace quorvane {

namespace {
QEasingCurve easeInOut()
{
    // The standard ease-in-out cubic Bézier (0.42, 0, 0.58, 1).
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}
} // namespace

PulsingBadge::PulsingBadge(QWidget *badge)
    : QObject(badge)
    , m_badge(badge)
{
    m_effect = new QGraphicsOpacityEffect(badge);
    m_effect->setOpacity(lowOpacity);
    badge->setGraphicsEffect(m_effect);
    badge->installEventFilter(this);
    // A badge that is already visible gets no Show event, so the animation starts here.
    if (badge->isVisible())
        start();
}

PulsingBadge::~PulsingBadge()
{
    stop();
}

bool PulsingBadge::isRunning() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

qreal PulsingBadge::opacity() const
{
    return m_effect->opacity();
}

void PulsingBadge::start()
{
    if (m_animation)
        return;
    m_animation = new QSequentialAnimationGroup(this);
    const qreal values[][2] = {{lowOpacity, highOpacity}, {highOpacity, lowOpacity}};
    for (const auto &pair : values) {
        // Each half is a child of the group and animates the effect's opacity property, low to
        // high and then back.
        auto *half = new QPropertyAnimation(m_effect, "opacity", m_animation);
        half->setStartValue(pair[0]);
        half->setEndValue(pair[1]);
        half->setDuration(halfPeriodMs);
        half->setEasingCurve(easeInOut());
        m_animation->addAnimation(half);
    }
    // -1 repeats the pair until stop() is called.
    m_animation->setLoopCount(-1);
    m_animation->start();
}

void PulsingBadge::stop()
{
    if (!m_animation)
        return;
    m_animation->stop();
    // Deleting the group also deletes both halves and nulls the QPointer, so a later start()
    // builds a new group.
    delete m_animation;
    m_effect->setOpacity(lowOpacity);
}

bool PulsingBadge::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_badge) {
        if (event->type() == QEvent::Show)
            start();
        else if (event->type() == QEvent::Hide)
            stop();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quorvane
