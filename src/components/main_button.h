#pragma once

#include "components/button_base.h"

namespace quorvane {

// The filled primary button: white 16 px semi-bold label, radius 12, padding
// 24 × 16, flat. Busy shows a small white progress circle instead of the label.
class MainButton final : public ButtonBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainButton)

public:
    explicit MainButton(const QString &text, QWidget *parent = nullptr);

    // An optional Material icon name shown before the label ("add").
    void setIconName(const QString &name);
    // Overrides the fill (for example the error colour for a destructive action).
    void setColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_iconName;
    QColor m_color;
};

} // namespace quorvane
