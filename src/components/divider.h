/*
 * Declares a line widget, horizontal or vertical, that screen readers report as a separator.
 */
#pragma once

#include "components/accessible_source.h"

#include <QWidget>

namespace quorvane {

// A 1 px line in 0xFF2C2C2C, horizontal or vertical, with optional indents.
class Divider final : public QWidget, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Divider)

public:
    explicit Divider(Qt::Orientation orientation = Qt::Horizontal, QWidget *parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }
    // start and end are the pixels left out at the left or top end and at the right or bottom end;
    // setting them repaints.
    void setIndent(int start, int end = 0);

    QAccessible::Role accessibleRole() const override { return QAccessible::Separator; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation;
    int m_start = 0;
    int m_end = 0;
};

} // namespace quorvane
