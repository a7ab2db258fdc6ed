#pragma once

#include "components/button_base.h"
#include "models/color_preset.h"

#include <QVariantAnimation>

namespace quorvane {

// One storefront colour preset: a circle in the preset's primary colour with
// its name under it. The marked swatch has a white ring, a soft glow in its
// own colour and a white check mark. Screen readers see a radio button, one
// of the presets, checked when marked; a click, Enter or Space chooses it.
class ColorSwatch final : public ButtonBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColorSwatch)

public:
    explicit ColorSwatch(ColorPreset preset, QWidget *parent = nullptr);

    const ColorPreset &preset() const { return m_preset; }
    bool isMarked() const { return m_marked; }
    // With `fade` the mark fades in or out over 200 ms (only while shown);
    // otherwise it changes at once.
    void setMarked(bool marked, bool fade = false);
    bool isFading() const { return m_mark.state() == QAbstractAnimation::Running; }
    // The circle's outline: the theme's line colour, or for a preset that
    // hardly stands out from the dark card ("Default", "Midnight") a lighter
    // grey that does.
    QColor outlineColor() const;
    qreal outlineWidth() const;

    QSize sizeHint() const override { return {64, 76}; }

    QAccessible::Role accessibleRole() const override { return QAccessible::RadioButton; }
    void addAccessibleState(QAccessible::State &state) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // How far the mark is drawn, 0 (none) to 1 (whole).
    qreal markProgress() const;

    ColorPreset m_preset;
    bool m_marked = false;
    QVariantAnimation m_mark;
};

} // namespace quorvane
