#pragma once

#include "components/themed_item_delegate.h"

#include <QPointer>
#include <QVector>

class QListView;
class QTextLayout;
class QVariantAnimation;

namespace quorvane {

// Paints the conversation's bubbles: the reseller's own at the right in the
// brand colour, staff answers at the left in dark grey, at most 75% of the
// list's width, rounded 16 except the bottom corner on the sender's side (4).
// The text wraps, long words included; the time stands under it.
//
// Row heights are kept per row for the list's width, so a reply appended to a
// long conversation lays out only its own row.
class MessageBubble final : public ThemedItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageBubble)

public:
    static constexpr int entryMs = 300;
    static const QColor ownColor;
    static const QColor staffColor;

    explicit MessageBubble(QListView *view);

    // Keeps the row heights in step with the model's changes.
    void watchModel(QAbstractItemModel *model);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The bubble's rectangle inside its row.
    QRect bubbleRect(const QRect &rowRect, const QModelIndex &index) const;

    // Slides and fades this row in (from 30% of its width to the right).
    void animateEntry(int row);
    int animatedRow() const { return m_animatedRow; }

protected:
    void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    int rowHeight(const QModelIndex &index) const override;

private:
    struct Metrics
    {
        int height = -1;
        int bubbleWidth = 0;
    };
    const Metrics &metricsFor(const QModelIndex &index) const;
    Metrics measure(const QString &text) const;
    int maxBubbleWidth() const;

    QPointer<QListView> m_view;
    mutable QVector<Metrics> m_metrics;
    mutable int m_metricsWidth = -1;
    QVariantAnimation *m_entry;
    int m_animatedRow = -1;
    qreal m_progress = 1.0;
};

} // namespace quorvane
