#pragma once

#include "components/accessible_source.h"

#include <QAbstractButton>

namespace quorvane {

class CircularProgress;

// What the application's buttons share: Enter and Space activate the focused
// button, there is no ripple and no hover highlight, and a busy state shows a
// small progress circle in place of the label and ignores clicks.
class ButtonBase : public QAbstractButton, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ButtonBase)

public:
    explicit ButtonBase(const QString &text, QWidget *parent = nullptr);
    ~ButtonBase() override;

    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    QString accessibleFallbackName() const override { return text(); }
    void addAccessibleState(QAccessible::State &state) const override;
    QStringList accessibleActionNames() const override;
    void doAccessibleAction(const QString &name) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void paintFocusRing(class QPainter &painter, int radius) const;
    CircularProgress *busyIndicator() const { return m_busyIndicator; }

private:
    void placeBusyIndicator();

    bool m_busy = false;
    bool m_keyboardFocus = false;
    CircularProgress *m_busyIndicator = nullptr;
};

} // namespace quorvane
