#pragma once

#include "components/button_base.h"
#include "models/color_preset.h"

namespace quorvane {

// One storefront colour preset on the design step: a circle in the preset's
// primary colour with its name under it. The chosen one carries a white
// ring, a soft glow in its own colour and a white check mark.
class ColorSwatch final : public ButtonBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColorSwatch)

public:
    ColorSwatch(ColorPreset preset, QWidget *parent = nullptr);

    const ColorPreset &preset() const { return m_preset; }
    bool isMarked() const { return m_marked; }
    void setMarked(bool marked);

    QSize sizeHint() const override { return {64, 76}; }
    void addAccessibleState(QAccessible::State &state) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ColorPreset m_preset;
    bool m_marked = false;
};

} // namespace quorvane
