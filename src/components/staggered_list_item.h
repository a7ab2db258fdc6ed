#pragma once

#include <QWidget>

namespace quorvane {

// Wraps a list entry. On the desktop the entry is shown at once, unchanged,
// together with all the others (no staggered entrance).
class StaggeredListItem final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StaggeredListItem)

public:
    // Takes the child.
    explicit StaggeredListItem(QWidget *child, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }

private:
    QWidget *m_child;
};

} // namespace quorvane
