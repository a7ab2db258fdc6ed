#pragma once

#include "models/app_notification.h"

#include <QAbstractListModel>
#include <QList>

#include <optional>

namespace quorvane {

// The rows of the notification sheet, in the order the list holds them.
class NotificationListModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotificationListModel)

public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, MessageRole, TypeKeyRole, HighlightedRole };

    explicit NotificationListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Replaces the rows when they differ from the ones shown.
    void setNotifications(const QList<AppNotification> &notifications);
    const AppNotification &at(int row) const { return m_rows.at(row); }
    void removeRow(int row);

    // The notification a clicked desktop notification led to: its row is
    // drawn highlighted (whenever the list holds it).
    void setHighlightedId(std::optional<qint64> id);
    std::optional<qint64> highlightedId() const { return m_highlighted; }
    // The highlighted notification's row, or -1.
    int highlightedRow() const;

private:
    QList<AppNotification> m_rows;
    std::optional<qint64> m_highlighted;
};

} // namespace quorvane
