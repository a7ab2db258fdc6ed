#pragma once

#include <QStyledItemDelegate>

namespace quorvane {

// The base of the delegates that paint list rows in the theme: no hover or
// selection highlight, a faint ring on the keyboard-focused row, and by
// default a Material-style row (leading icon, title, subtitle, trailing text)
// read from the roles below. Subclasses override paintRow and rowHeight.
// The model should give the row's visible text in Qt::DisplayRole (or
// Qt::AccessibleTextRole), which screen readers read.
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

protected:
    virtual void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const;
    virtual int rowHeight(const QModelIndex &index) const;
};

} // namespace quorvane
