#pragma once

#include "components/accessible_source.h"

#include <QWidget>

namespace quorvane {

// A loading placeholder: a full-width dark box (0xFF1E1E1E) of a height with
// corner radius 16 and a gap of 12 below it. Static on the desktop.
class ShimmerCard final : public QWidget, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShimmerCard)

public:
    static constexpr int gapBelow = 12;

    explicit ShimmerCard(qreal height, QWidget *parent = nullptr);

    qreal boxHeight() const { return m_height; }
    QSize sizeHint() const override;

    QAccessible::Role accessibleRole() const override { return QAccessible::Graphic; }
    QString accessibleFallbackName() const override { return QStringLiteral("Loading"); }
    void addAccessibleState(QAccessible::State &state) const override { state.busy = true; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_height;
};

} // namespace quorvane
