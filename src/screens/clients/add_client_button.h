#pragma once

#include "components/button_base.h"

namespace quorvane {

// The clients tab's floating button: a 56 × 56 circle in the brand colour
// with a plus sign, standing over the list at the bottom right.
class AddClientButton final : public ButtonBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddClientButton)

public:
    static constexpr int diameter = 56;

    explicit AddClientButton(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {diameter, diameter}; }
    QString accessibleFallbackName() const override { return QStringLiteral("Add client"); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quorvane
