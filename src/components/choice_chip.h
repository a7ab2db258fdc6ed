/*
 * Declares ChoiceChip, which joins QAbstractButton's checkable behaviour with AccessibleSource's
 * role, name and press-action hooks.
 */
#pragma once

#include "components/accessible_source.h"

#include <QAbstractButton>

namespace quorvane {

// A choice chip: surface background (primary when selected), 1 px 0xFF2C2C2C
// border, radius 20, white label, padding 12 × 8.
class ChoiceChip final : public QAbstractButton, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChoiceChip)

public:
    explicit ChoiceChip(const QString &label, QWidget *parent = nullptr);

    QSize sizeHint() const override;

    // Reported as a radio button, since ChoiceChipGroup keeps at most one chip checked.
    QAccessible::Role accessibleRole() const override { return QAccessible::RadioButton; }
    QString accessibleFallbackName() const override { return text(); }
    QStringList accessibleActionNames() const override;
    void doAccessibleAction(const QString &name) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    // This is true only when focus arrived by Tab or Backtab, and it controls the focus ring in
    // paintEvent.
    bool m_keyboardFocus = false;
};

} // namespace quorvane
