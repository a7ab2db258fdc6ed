#pragma once

#include "components/accessible_source.h"

#include <QList>
#include <QStringList>
#include <QWidget>

namespace quorvane {

class ChoiceChip;
class RadioFocusGroup;

// A wrapping row of choice chips of which exactly one (or none) is selected:
// one Tab stop, the arrow keys move between the chips (RadioFocusGroup).
class ChoiceChipGroup final : public QWidget, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChoiceChipGroup)

public:
    explicit ChoiceChipGroup(const QStringList &options = {}, QWidget *parent = nullptr);

    void setOptions(const QStringList &options);
    int count() const { return static_cast<int>(m_chips.size()); }
    ChoiceChip *chip(int index) const;

    // -1 when nothing is selected.
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);

    QAccessible::Role accessibleRole() const override { return QAccessible::Grouping; }

Q_SIGNALS:
    // The user picked another chip.
    void selectionChanged(int index);

private:
    void select(int index, bool notify);

    QList<ChoiceChip *> m_chips;
    RadioFocusGroup *m_focus;
    int m_selected = -1;
};

} // namespace quorvane
