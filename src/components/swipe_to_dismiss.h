#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QVariantAnimation>

#include <chrono>

class QAbstractItemView;
class QPainter;

namespace quorvane {

class ThemedItemDelegate;

// Swipe-to-dismiss for the rows of a list view whose delegate paints them
// (a ThemedItemDelegate). A row can be dragged from right to left only; while
// it moves, the delegate draws it shifted over a red-tinted strip with a red
// delete icon. Released past the threshold (a fraction of the row's width) the
// swipe is complete; short of it the row slides back. Delete on the current
// row completes a swipe too. A row the model does not enable (one that
// cannot be acted on) does not move and Delete on it does nothing.
//
// What a completed swipe does depends on the list: with Leave the row slides
// out and `completed` follows, for the owner to take the row out of its model
// (the notification sheet); with Return the row slides back and `completed`
// comes at once, for the owner to ask or act and reload (saved cards, whose
// row leaves only with the reload after a deletion).
class SwipeToDismiss final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SwipeToDismiss)

public:
    enum class OnComplete { Leave, Return };

    // Watches `view` and has `delegate` (the view's) paint the swiped row.
    // Owned by the view.
    SwipeToDismiss(QAbstractItemView *view, ThemedItemDelegate *delegate);

    void setOnComplete(OnComplete onComplete) { m_onComplete = onComplete; }
    OnComplete onComplete() const { return m_onComplete; }
    // The fraction of the row's width a swipe must pass (0.4).
    void setThreshold(double fraction) { m_threshold = fraction; }
    double threshold() const { return m_threshold; }
    // How long a row takes to slide out or back; zero moves it at once.
    void setSlideDuration(std::chrono::milliseconds duration) { m_slideDuration = duration; }

    // The row being swiped or sliding (-1 for none) and how far it is moved
    // (0 or negative).
    int row() const;
    int offset() const { return row() < 0 ? 0 : m_offset; }
    int offsetFor(const QModelIndex &index) const;

    // Completes a swipe of `row` as if the user had swiped it.
    void complete(int row);

    // Paints the red strip that a row moved by `offset` (negative) uncovers
    // inside `rect`; returns the rectangle the row itself is drawn in.
    static QRect paintBehind(QPainter *painter, const QRect &rect, int offset);

Q_SIGNALS:
    // A swipe of `row` was completed (after it slid out, with Leave).
    void completed(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setOffset(int offset);
    void slideTo(int target);
    void slideFinished();
    void reset();
    int rowWidth() const;

    // The view owns this object, so it outlives it. Not a QPointer: while the
    // view is being destroyed its base destructors still deliver events here,
    // and a QPointer would cast a half-destroyed object back to the view type.
    QAbstractItemView *m_view;
    OnComplete m_onComplete = OnComplete::Leave;
    double m_threshold = 0.4;
    std::chrono::milliseconds m_slideDuration{120};
    QVariantAnimation m_slide;
    bool m_leaving = false;

    QPersistentModelIndex m_index; // the row pressed, swiped or sliding
    QPoint m_pressPos;
    bool m_swiping = false;
    int m_offset = 0;
};

} // namespace quorvane
