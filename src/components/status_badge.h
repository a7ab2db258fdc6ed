#pragma once

#include "components/accessible_source.h"

#include <QColor>
#include <QWidget>

namespace quorvane {

class PulsingBadge;

// A pill with fully rounded ends (radius 20) around a label, padded 10 × 4:
// text in the colour, 11 px semi-bold; fill the colour at alpha 30; outline
// 1 px of the colour at alpha 80. With pulse it fades while shown.
class StatusBadge final : public QWidget, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusBadge)

public:
    StatusBadge(const QString &label, const QColor &color, bool pulse = false, QWidget *parent = nullptr);
    ~StatusBadge() override;

    QString label() const { return m_label; }
    QColor color() const { return m_color; }
    bool pulses() const { return m_pulse != nullptr; }
    PulsingBadge *pulsing() const { return m_pulse; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    QAccessible::Role accessibleRole() const override { return QAccessible::StaticText; }
    QString accessibleFallbackName() const override { return m_label; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    QColor m_color;
    PulsingBadge *m_pulse = nullptr;
};

} // namespace quorvane
