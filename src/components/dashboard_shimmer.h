#pragma once

#include "components/accessible_source.h"

#include <QScrollArea>

namespace quorvane {

// The dashboard's loading view: a scrollable column padded 16 holding a title
// and a date line, the balance card, four figures and five activity rows, all
// as static dark boxes.
class DashboardShimmer final : public QScrollArea, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardShimmer)

public:
    explicit DashboardShimmer(QWidget *parent = nullptr);

    QAccessible::Role accessibleRole() const override { return QAccessible::Grouping; }
    QString accessibleFallbackName() const override { return QStringLiteral("Loading"); }
    void addAccessibleState(QAccessible::State &state) const override { state.busy = true; }
};

} // namespace quorvane
