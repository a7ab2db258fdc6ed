/*
 * Implements a wrapping single-choice row. setOptions rebuilds the chips inside a FlowLayout and
 * registers each one with a RadioFocusGroup. A chip click calls select with notify on, while
 * setSelectedIndex calls it silently. select checks only the chosen chip and passes that chip to
 * the focus group.
 */
#include "components/choice_chip_group.h"

#include "components/choice_chip.h"
#include "components/flow_layout.h"
#include "components/radio_focus_group.h"

namespace quorvane {

ChoiceChipGroup::ChoiceChipGroup(const QStringList &options, QWidget *parent)
    : QWidget(parent)
    , m_focus(new RadioFocusGroup(this))
{
    new FlowLayout(this, 8);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width is set because the height of the wrapped rows depends on the available
    // width.
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    setOptions(options);
}

void ChoiceChipGroup::setOptions(const QStringList &options)
{
    // The focus group is cleared before the chips are deleted, so it keeps no pointers to deleted
    // chips.
    m_focus->clear();
    qDeleteAll(m_chips);
    m_chips.clear();
    m_selected = -1;
    for (int i = 0; i < options.size(); ++i) {
        auto *c = new ChoiceChip(options.at(i), this);
        c->setObjectName(QStringLiteral("chip%1").arg(i));
        m_chips << c;
        layout()->addWidget(c);
        m_focus->addChoice(c);
        // i is captured by value, so each chip selects its own index.
        connect(c, &ChoiceChip::clicked, this, [this, i] { select(i, true); });
    }
    updateGeometry();
}

ChoiceChip *ChoiceChipGroup::chip(int index) const
{
    return index >= 0 && index < count() ? m_chips.at(index) : nullptr;
}

void ChoiceChipGroup::setSelectedIndex(int index)
{
    select(index, false);
}

void ChoiceChipGroup::select(int index, bool notify)
{
    // -1 is accepted and clears the selection; any other out-of-range index is ignored.
    if (index < -1 || index >= count())
        return;
    for (int i = 0; i < count(); ++i)
        m_chips.at(i)->setChecked(i == index);
    // chip(-1) returns null, which is what the focus group gets when nothing is selected.
    m_focus->setChosen(chip(index));
    // The checks are applied before this early return because clicking a checkable chip toggles
    // it. Clicking the checked chip unchecks it, and the loop above checks it again without
    // emitting.
    if (m_selected == index)
        return;
    m_selected = index;
    if (notify)
        Q_EMIT selectionChanged(index);
}

} // namespace quorvane
