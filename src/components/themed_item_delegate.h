#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

namespace quorvane {

class SwipeToDismiss;

// The base of the delegates that paint list rows in the theme: no hover or
// selection highlight, a faint ring on the keyboard-focused row, and by
// default a Material-style row (leading icon, title, subtitle, trailing text)
// read from the roles below. Subclasses override paintRow and rowHeight.
// The model should give the row's visible text in Qt::DisplayRole (or
// Qt::AccessibleTextRole), which screen readers read. With a SwipeToDismiss
// on the view, the row being swiped is drawn moved over its red strip.
class ThemedItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThemedItemDelegate)

public:
    enum Role {
        SubtitleRole = Qt::UserRole + 1000,
        IconNameRole,       // a Material icon name shown at the start
        IconColorRole,
        TrailingTextRole,
        TrailingColorRole,
    };

    explicit ThemedItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Set by SwipeToDismiss when it is attached to the view.
    void setSwipe(SwipeToDismiss *swipe);

protected:
    virtual void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const;
    virtual int rowHeight(const QModelIndex &index) const;

private:
    QPointer<SwipeToDismiss> m_swipe;
};

} // namespace quorvane
