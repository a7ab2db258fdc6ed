#pragma once

#include "components/accessible_source.h"

#include <QTimer>
#include <QWidget>

namespace quorvane {

// An underlined address: a click (or Enter / Space) opens `address`; holding
// the mouse button for half a second, the context menu's "Copy" or Ctrl+C
// copies it and shows `copiedMessage`. The shown text may differ from the
// address (the store's address is shown without its scheme).
class StoreLink final : public QWidget, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StoreLink)

public:
    static constexpr int longPressMs = 500;

    StoreLink(const QString &text, const QString &address, const QString &copiedMessage, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    QString address() const { return m_address; }
    void setLink(const QString &text, const QString &address);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QAccessible::Role accessibleRole() const override { return QAccessible::Link; }
    QString accessibleFallbackName() const override { return m_text; }
    QStringList accessibleActionNames() const override;
    void doAccessibleAction(const QString &name) override;

    void open();
    void copy();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QString m_text;
    QString m_address;
    QString m_copiedMessage;
    QTimer m_hold;
    bool m_pressed = false;
};

} // namespace quorvane
