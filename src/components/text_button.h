#pragma once

#include "components/button_base.h"

namespace quorvane {

// A text button (a link): label in the primary colour, or another colour such
// as the error red for a destructive choice; busy shows a small progress circle.
class TextButton final : public ButtonBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextButton)

public:
    explicit TextButton(const QString &text, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    void setIconName(const QString &name);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    QString m_iconName;
};

} // namespace quorvane
