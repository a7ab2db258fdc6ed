#pragma once

#include "components/accessible_source.h"

#include <QColor>
#include <QTimer>
#include <QWidget>

#include <chrono>

class QLabel;

namespace quorvane {

// A message floating above the bottom edge of a window (above its bottom
// navigation when one is shown): radius 12, white text, surface colour for
// plain notices, green for a confirmed change, red for a failure. One at a
// time per window: a new message replaces the one shown. A click dismisses it.
//
// Every message of a window has one place, whichever screen, tab or sheet
// showed it: it stays there while the navigation comes, goes or moves (a
// screen pushed or popped under it) and while the window is resized.
class MessageBar final : public QWidget, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageBar)

public:
    static constexpr std::chrono::milliseconds defaultDuration{4000};

    // Each shows the text over the top-level window of the given widget.
    static MessageBar *showSuccess(QWidget *anyWidgetInWindow, const QString &text,
                                   std::chrono::milliseconds duration = defaultDuration);
    static MessageBar *showFailure(QWidget *anyWidgetInWindow, const QString &text,
                                   std::chrono::milliseconds duration = defaultDuration);
    static MessageBar *showText(QWidget *anyWidgetInWindow, const QString &text,
                                std::chrono::milliseconds duration = defaultDuration);
    static MessageBar *showMessage(QWidget *anyWidgetInWindow, const QString &text, const QColor &background,
                                   std::chrono::milliseconds duration = defaultDuration);

    // The message shown over a window now, if any.
    static MessageBar *current(const QWidget *window);
    // The window's bottom edge (its navigation) changed: the message shown
    // over it, if any, takes its place again.
    static void followBottomEdge(QWidget *window);

    QString text() const;
    QColor background() const { return m_background; }
    std::chrono::milliseconds duration() const { return m_duration; }
    void dismiss();

    QAccessible::Role accessibleRole() const override { return QAccessible::AlertMessage; }
    QString accessibleFallbackName() const override { return text(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MessageBar(QWidget *window, const QString &text, const QColor &background, std::chrono::milliseconds duration);
    void place();

    QLabel *m_label;
    QColor m_background;
    std::chrono::milliseconds m_duration;
    QTimer *m_timer;
};

} // namespace quorvane
