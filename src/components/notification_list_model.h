#pragma once

#include "models/app_notification.h"

#include <QAbstractListModel>
#include <QList>

namespace quorvane {

// The rows of the notification sheet, in the order the list holds them.
class NotificationListModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotificationListModel)

public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, MessageRole, TypeKeyRole };

    explicit NotificationListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Replaces the rows when they differ from the ones shown.
    void setNotifications(const QList<AppNotification> &notifications);
    const AppNotification &at(int row) const { return m_rows.at(row); }
    void removeRow(int row);

private:
    QList<AppNotification> m_rows;
};

} // namespace quorvane
