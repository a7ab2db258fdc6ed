#pragma once

#include "components/accessible_source.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace quorvane {

class ElidedLabel;

class IconButton;

// A flat bar on the page background: an optional back arrow, the title at the
// start, actions at the right.
class AppBar final : public QWidget, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppBar)

public:
    explicit AppBar(const QString &title, QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);

    // Shows the back arrow ("Back"); clicking it emits backRequested.
    void setBackButtonVisible(bool visible);
    IconButton *backButton() const { return m_back; }

    // Appends an action widget (usually an IconButton) at the right; the bar takes it.
    void addAction(QWidget *action);

    QAccessible::Role accessibleRole() const override { return QAccessible::ToolBar; }
    QString accessibleFallbackName() const override { return title(); }

Q_SIGNALS:
    void backRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    IconButton *m_back = nullptr;
    ElidedLabel *m_title = nullptr;
    QHBoxLayout *m_actions = nullptr;
    QHBoxLayout *m_layout = nullptr;
};

} // namespace quorvane
