#pragma once

#include "components/accessible_source.h"

#include <QWidget>

class QVBoxLayout;

namespace quorvane {

// A flat card: surface colour, corner radius 16, no outer margin, 16 inside.
// Put content into contentLayout().
class Card final : public QWidget, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Card)

public:
    explicit Card(QWidget *parent = nullptr);

    QVBoxLayout *contentLayout() const { return m_layout; }
    void setColor(const QColor &color);
    QColor color() const { return m_color; }

    QAccessible::Role accessibleRole() const override { return QAccessible::Grouping; }
    QString accessibleFallbackName() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_layout;
    QColor m_color;
};

} // namespace quorvane
