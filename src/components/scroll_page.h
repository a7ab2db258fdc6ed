#pragma once

#include "components/accessible_source.h"

#include <QScrollArea>

namespace quorvane {

// A page of widgets in a scroll area that the keyboard can scroll. While no
// control inside it is reached by Tab (a dashboard of figures), the page is
// a Tab stop itself, read as a document, so PgUp/PgDn, the arrows, Home and
// End scroll it. A click anywhere on it gives it the focus too.
class ScrollPage final : public QScrollArea, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScrollPage)

public:
    explicit ScrollPage(const QString &name, QWidget *parent = nullptr);

    // Shows the content (deleting the previous one) and decides whether the
    // page is a Tab stop.
    void setPage(QWidget *content);

    QAccessible::Role accessibleRole() const override { return QAccessible::Document; }
    QString accessibleFallbackName() const override { return m_name; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateFocusPolicy();

    QString m_name;
};

} // namespace quorvane
