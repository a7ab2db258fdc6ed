#pragma once

#include "components/button_base.h"

namespace quorvane {

// The Google sign-in button in Google's branding: white, a 1 px light grey
// border, radius 12, the four-colour mark and a dark grey Roboto label. Busy
// shows a small progress circle instead of mark and label.
class GoogleButton final : public ButtonBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GoogleButton)

public:
    static constexpr int markSize = 20;
    static QColor borderColor() { return QColor(0xDA, 0xDC, 0xE0); }
    static QColor labelColor() { return QColor(0x3C, 0x40, 0x43); }

    explicit GoogleButton(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quorvane
