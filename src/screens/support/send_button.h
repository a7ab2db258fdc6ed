#pragma once

#include "components/button_base.h"

namespace quorvane {

// The reply bar's round send button in the brand colour with a white send
// icon; busy shows a small white progress circle instead.
class SendButton final : public ButtonBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SendButton)

public:
    static constexpr int diameter = 44;

    explicit SendButton(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {diameter, diameter}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quorvane
