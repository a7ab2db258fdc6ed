#pragma once

#include "components/button_base.h"

namespace quorvane {

// One preset amount of the top-up row ("$25"): filled with the accent, a
// 2-unit accent outline and a soft glow when selected; dark with a thin grey
// outline otherwise. One of the presets to screen readers: a radio button,
// checked when selected.
class TopUpChip final : public ButtonBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TopUpChip)

public:
    TopUpChip(int dollars, QWidget *parent = nullptr);

    int dollars() const { return m_dollars; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QAccessible::Role accessibleRole() const override { return QAccessible::RadioButton; }
    void addAccessibleState(QAccessible::State &state) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_dollars;
    bool m_selected = false;
};

} // namespace quorvane
