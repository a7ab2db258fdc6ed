#pragma once

#include "components/accessible_source.h"
#include "components/pending_answer.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace quorvane {

// What dialogs and bottom sheets share: a modal layer over the whole top-level
// window of the widget it is given, dimming what is behind, keeping the
// keyboard focus inside it, closing on a click outside its panel and on Escape
// unless told otherwise, and handing its answer to whoever awaits open().
//
// The overlay deletes itself after it closes; do not touch it after the
// answer arrives, unless the subclass keeps it for opening again (then each
// open() waits for a new answer). A null QVariant means "dismissed".
class ModalOverlay : public QWidget, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModalOverlay)

public:
    ~ModalOverlay() override;

    void setDismissible(bool dismissible) { m_dismissible = dismissible; }
    bool isDismissible() const { return m_dismissible; }

    // Shows the overlay and completes with its answer when it closes.
    QCoro::Task<QVariant> open();
    // Closes with an answer (first call only).
    void done(const QVariant &answer);
    // What a click outside and Escape do: closes with no answer when dismissible.
    void dismiss();
    bool isFinished() const { return m_finished; }

    // The panel that holds the content; its area is not "outside".
    QWidget *panel() const { return m_panel; }

    // Whether a modal overlay is open over this window.
    static bool isOpenIn(const QWidget *window);

Q_SIGNALS:
    void finished(const QVariant &answer);

protected:
    explicit ModalOverlay(QWidget *anyWidgetInWindow);

    // Where the panel goes in the overlay's own coordinates.
    virtual QRect panelGeometry() const = 0;
    // Paints the panel's background (shape and colour).
    virtual void paintPanel(QPainter &painter, const QRect &panelRect) = 0;
    void relayout();
    // Kept hidden after closing instead of deleted, for an overlay costly to
    // build that opens often; open() then starts afresh.
    void setKeptAfterClosing(bool kept) { m_keptAfterClosing = kept; }

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void focusFirst();

    QWidget *m_panel;
    PendingAnswer<QVariant> m_answer;
    QVariant m_result;
    QPointer<QWidget> m_previousFocus;
    bool m_dismissible = true;
    bool m_finished = false;
    bool m_keptAfterClosing = false;
};

} // namespace quorvane
