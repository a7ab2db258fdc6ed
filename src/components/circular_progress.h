#pragma once

#include "components/accessible_source.h"

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace quorvane {

// An indeterminate circular progress indicator ("loading"). It turns only
// while it is shown; a hidden indicator runs no timer.
class CircularProgress final : public QWidget, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CircularProgress)

public:
    enum class Size { Small, Normal };

    explicit CircularProgress(QWidget *parent = nullptr);
    CircularProgress(Size size, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }

    // A fixed part of the circle (0..1) drawn instead of turning, e.g. while a
    // pull-to-refresh is being pulled; a negative value turns again.
    void setProgress(qreal progress);

    bool isSpinning() const { return m_timer->isActive(); }

    QSize sizeHint() const override;
    QAccessible::Role accessibleRole() const override { return QAccessible::ProgressBar; }
    QString accessibleFallbackName() const override;
    void addAccessibleState(QAccessible::State &state) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateTimer();
    int diameter() const;
    int stroke() const;

    Size m_size = Size::Normal;
    QColor m_color;
    qreal m_progress = -1;
    int m_angle = 0;
    QTimer *m_timer;
};

} // namespace quorvane
