#pragma once

#include "components/accessible_source.h"

#include <QAbstractButton>

namespace quorvane {

// One item of the bottom navigation bar: icon over label, filled icon and
// primary colour when selected, outlined icon and muted colour otherwise, with
// an optional orange count badge on the icon.
class BottomNavItem final : public QAbstractButton, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BottomNavItem)

public:
    BottomNavItem(const QString &label, const QString &outlinedIcon, const QString &filledIcon, QWidget *parent = nullptr);

    // 0 hides the badge; any other count is shown whole (150 shows 150).
    void setBadgeCount(int count);
    int badgeCount() const { return m_badge; }
    QString badgeText() const;

    QSize sizeHint() const override { return {64, 64}; }

    QAccessible::Role accessibleRole() const override { return QAccessible::PageTab; }
    QString accessibleFallbackName() const override { return text(); }
    void addAccessibleState(QAccessible::State &state) const override;
    QStringList accessibleActionNames() const override;
    void doAccessibleAction(const QString &name) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    QString m_outlined;
    QString m_filled;
    int m_badge = 0;
    bool m_keyboardFocus = false;
};

} // namespace quorvane
