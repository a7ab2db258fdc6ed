#pragma once

#include "components/accessible_source.h"

#include <QList>
#include <QWidget>

namespace quorvane {

class BottomNavItem;

// The bottom navigation bar: fixed items, always labelled, surface background,
// flat. Exactly one item is selected.
class BottomNavBar final : public QWidget, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BottomNavBar)

public:
    explicit BottomNavBar(QWidget *parent = nullptr);

    // Adds an item with its label and the Material icon names shown when not
    // selected and when selected; returns its index.
    int addItem(const QString &label, const QString &outlinedIcon, const QString &filledIcon);

    int count() const { return static_cast<int>(m_items.size()); }
    BottomNavItem *item(int index) const;

    int currentIndex() const { return m_current; }
    // Selects without emitting currentChanged (the owner already knows).
    void setCurrentIndex(int index);
    void setBadgeCount(int index, int count);

    QAccessible::Role accessibleRole() const override { return QAccessible::PageTabList; }
    QString accessibleFallbackName() const override { return QStringLiteral("Navigation"); }

Q_SIGNALS:
    // The user picked an item (also the one already selected).
    void itemClicked(int index);
    void currentChanged(int index);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void select(int index, bool notify);

    QList<BottomNavItem *> m_items;
    int m_current = -1;
};

} // namespace quorvane
