#pragma once

#include "components/accessible_source.h"
#include "screens/setup_wizard/wizard_rules.h"

#include <QColor>
#include <QWidget>

namespace quorvane {

// The wizard's five step markers in a row, each a small circle with the
// step's label under it: steps before the current one green with a check
// mark, the current one in the accent colour with its number, later ones dark
// with a grey outline and number.
class ProgressHeader final : public QWidget, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgressHeader)

public:
    static const QStringList &labels();

    explicit ProgressHeader(QWidget *parent = nullptr);

    void setStepIndex(int stepIndex);
    int stepIndex() const { return m_stepIndex; }

    // How a marker is drawn now: circle fill, circle outline and label colour.
    struct Look
    {
        QColor fill;
        QColor outline;
        QColor label;
        bool check = false;
    };
    Look lookOf(int marker) const;

    QSize sizeHint() const override { return {400, 64}; }
    QSize minimumSizeHint() const override { return {240, 64}; }

    QAccessible::Role accessibleRole() const override { return QAccessible::StaticText; }
    QString accessibleFallbackName() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_stepIndex = 0;
};

} // namespace quorvane
