#pragma once

#include "models/notification_type.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace quorvane {

// One entry of the reseller's in-app notification list.
class AppNotification final
{
public:
    AppNotification() = default;
    AppNotification(qint64 id, NotificationType type, QString title, QString message, QDateTime timestamp,
                    bool isRead);

    // Throws ReadError when a text field holds a non-text value.
    static AppNotification fromJson(const nlohmann::json &object);
    // The entry in the form fromJson reads back unchanged (the offline cache's).
    nlohmann::json toJson() const;

    qint64 id() const { return m_id; }
    NotificationType type() const { return m_type; }
    QString title() const { return m_title; }
    QString message() const { return m_message; }
    QDateTime timestamp() const { return m_timestamp; }
    bool isRead() const { return m_isRead; }

    bool operator==(const AppNotification &other) const = default;

private:
    qint64 m_id = 0;
    NotificationType m_type = NotificationType::announcement;
    QString m_title;
    QString m_message;
    QDateTime m_timestamp;
    bool m_isRead = false;
};

} // namespace quorvane
