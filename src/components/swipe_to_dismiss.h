#pragma once

#include "components/accessible_source.h"

#include <QWidget>

#include <functional>

namespace quorvane {

// Wraps a list row so that it can be swiped from right to left (only): while
// swiping, a red-tinted background with a red delete icon at the right shows
// behind it. Released past the threshold (a fraction of the row's width), the
// decision callback says whether the row leaves (dismissed is emitted and the
// row hides) or returns to its place. Delete on the focused row does the same.
class SwipeToDismiss final : public QWidget, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SwipeToDismiss)

public:
    // Returns true when the row should leave.
    using Decide = std::function<bool()>;

    // Takes the row widget.
    explicit SwipeToDismiss(QWidget *row, QWidget *parent = nullptr);

    QWidget *row() const { return m_row; }
    void setThreshold(double fraction) { m_threshold = fraction; }
    double threshold() const { return m_threshold; }
    void setDecide(Decide decide) { m_decide = std::move(decide); }

    // How far the row is moved now (0 or negative).
    int offset() const { return m_offset; }
    // Runs what a completed swipe runs.
    void complete();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QAccessible::Role accessibleRole() const override { return QAccessible::ListItem; }
    QString accessibleFallbackName() const override;
    QStringList accessibleActionNames() const override;
    void doAccessibleAction(const QString &name) override;

signals:
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void watch(QWidget *widget);
    void setOffset(int offset);

    QWidget *m_row;
    Decide m_decide;
    double m_threshold = 0.4;
    int m_offset = 0;
    bool m_pressed = false;
    bool m_swiping = false;
    QPoint m_pressPos;
};

} // namespace quorvane
