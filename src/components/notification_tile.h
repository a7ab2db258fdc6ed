#pragma once

#include "components/themed_item_delegate.h"
#include "models/notification_type.h"

#include <QColor>
#include <QDateTime>
#include <QPointer>

class QListView;

namespace quorvane {

// Paints one notification row of the sheet: the type's tinted square and
// icon, the title, up to two lines of the message and the time text.
class NotificationTile final : public ThemedItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotificationTile)

public:
    explicit NotificationTile(QListView *view);

    // "12m ago", "3h ago", then "Mar 3, 2:05 PM"; "just now" for a time
    // more than a minute ahead of `now` (the backend's clock running fast).
    static QString formatTimestamp(const QDateTime &timestamp, const QDateTime &now);
    static QColor typeColor(NotificationType type);
    static QString typeIconName(NotificationType type);

protected:
    void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    int rowHeight(const QModelIndex &index) const override;

private:
    int messageLines(const QString &message) const;
    int textWidth() const;

    QPointer<QListView> m_view;
};

} // namespace quorvane
