#pragma once

#include <QObject>
#include <QPointer>
#include <QSequentialAnimationGroup>

class QGraphicsOpacityEffect;
class QSequentialAnimationGroup;
class QWidget;

namespace quorvane {

// Fades a badge between 70 % and 100 % opacity, 1500 ms each way with an
// ease-in-out curve, for as long as the badge is shown. The animation is
// created when the badge appears and released when it disappears.
class PulsingBadge final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PulsingBadge)

public:
    static constexpr int halfPeriodMs = 1500;
    static constexpr qreal lowOpacity = 0.7;
    static constexpr qreal highOpacity = 1.0;

    // Animates the badge, which owns this object.
    explicit PulsingBadge(QWidget *badge);
    ~PulsingBadge() override;

    bool isRunning() const;
    qreal opacity() const;
    QSequentialAnimationGroup *animation() const { return m_animation; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void start();
    void stop();

    QWidget *m_badge;
    QGraphicsOpacityEffect *m_effect = nullptr;
    QPointer<QSequentialAnimationGroup> m_animation;
};

} // namespace quorvane
