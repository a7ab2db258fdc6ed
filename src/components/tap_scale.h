#pragma once

#include "components/accessible_source.h"

#include <QWidget>

#include <functional>

namespace quorvane {

// Makes a child clickable: a click (or Enter/Space when focused) runs onTap.
// On the desktop it adds no visual change. Without onTap clicks do nothing
// and it takes no keyboard focus.
class TapScale final : public QWidget, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TapScale)

public:
    using Action = std::function<void()>;

    // Takes the child.
    TapScale(QWidget *child, Action onTap = {}, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    void setOnTap(Action onTap);

    QAccessible::Role accessibleRole() const override;
    QString accessibleFallbackName() const override;
    QStringList accessibleActionNames() const override;
    void doAccessibleAction(const QString &name) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void tap();

    QWidget *m_child;
    Action m_onTap;
    bool m_pressed = false;
};

} // namespace quorvane
