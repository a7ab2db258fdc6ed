#pragma once

#include "components/accessible_source.h"

#include <QAbstractButton>

namespace quorvane {

// An on/off switch in the brand colour. Its text (not drawn) is its
// accessible name; put a visible label beside it.
class ToggleSwitch final : public QAbstractButton, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToggleSwitch)

public:
    explicit ToggleSwitch(const QString &accessibleLabel = QString(), QWidget *parent = nullptr);

    QSize sizeHint() const override { return {52, 32}; }

    QAccessible::Role accessibleRole() const override { return QAccessible::CheckBox; }
    QString accessibleFallbackName() const override { return text(); }
    QStringList accessibleActionNames() const override;
    void doAccessibleAction(const QString &name) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    bool m_keyboardFocus = false;
};

} // namespace quorvane
