#pragma once

#include "components/button_base.h"

namespace quorvane {

// A Material icon in a 48 × 48 target; its tool tip is also its accessible name.
class IconButton final : public ButtonBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IconButton)

public:
    IconButton(const QString &iconName, const QString &toolTip, QWidget *parent = nullptr);

    QString iconName() const { return m_iconName; }
    void setIconName(const QString &name);
    void setColor(const QColor &color);
    void setIconPixelSize(int size);

    QSize sizeHint() const override { return {48, 48}; }
    QString accessibleFallbackName() const override { return toolTip(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_iconName;
    QColor m_color;
    int m_iconSize = 24;
};

} // namespace quorvane
