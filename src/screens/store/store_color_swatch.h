#pragma once

#include "components/accessible_source.h"
#include "models/color_preset.h"

#include <QAbstractButton>
#include <QVariantAnimation>

namespace quorvane {

// One storefront colour preset: a circle in its primary colour with its name
// under it. The marked swatch has a white ring, a soft glow in its own colour
// and a white check mark; the mark fades in and out over 200 ms.
class StoreColorSwatch final : public QAbstractButton, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StoreColorSwatch)

public:
    explicit StoreColorSwatch(ColorPreset preset, QWidget *parent = nullptr);

    const ColorPreset &preset() const { return m_preset; }
    bool isMarked() const { return m_marked; }
    void setMarked(bool marked);

    QSize sizeHint() const override { return {64, 78}; }

    QAccessible::Role accessibleRole() const override { return QAccessible::RadioButton; }
    QString accessibleFallbackName() const override { return m_preset.name; }
    void addAccessibleState(QAccessible::State &state) const override;
    QStringList accessibleActionNames() const override;
    void doAccessibleAction(const QString &name) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ColorPreset m_preset;
    bool m_marked = false;
    QVariantAnimation m_mark;
};

} // namespace quorvane
