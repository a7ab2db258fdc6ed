#pragma once

#include "components/accessible_source.h"

#include <QWidget>

namespace quorvane {

// A list's loading placeholder: count ShimmerCards of itemHeight stacked from
// the top. Nothing when count is 0.
class ShimmerList final : public QWidget, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShimmerList)

public:
    ShimmerList(int count, qreal itemHeight, QWidget *parent = nullptr);

    int count() const { return m_count; }

    QAccessible::Role accessibleRole() const override { return QAccessible::Grouping; }
    QString accessibleFallbackName() const override { return QStringLiteral("Loading"); }
    void addAccessibleState(QAccessible::State &state) const override { state.busy = true; }

private:
    int m_count;
};

} // namespace quorvane
