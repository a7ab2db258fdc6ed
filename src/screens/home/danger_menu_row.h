#pragma once

#include <QWidget>

class QAction;

namespace quorvane {

// A pop-up menu entry drawn in the error colour (the menu's "Logout"): icon and
// text in red; a click, Enter or Space triggers its action.
class DangerMenuRow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DangerMenuRow)

public:
    DangerMenuRow(const QString &iconName, const QString &text, QAction *action, QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QAction *m_action;
    bool m_hovered = false;
};

} // namespace quorvane
