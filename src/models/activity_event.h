#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace quorvane {

// One entry of the dashboard's recent-activity feed.
class ActivityEvent final
{
public:
    ActivityEvent() = default;
    ActivityEvent(QString type, QString description, QDateTime timestamp, double amount);

    // Throws ReadError when a text field holds a non-text value.
    static ActivityEvent fromJson(const nlohmann::json &object);

    // An activity type key, compared exactly (topup, purchase, new_client, ...).
    QString type() const { return m_type; }
    QString description() const { return m_description; }
    QDateTime timestamp() const { return m_timestamp; }
    // Signed money amount; 0 when the entry carries none.
    double amount() const { return m_amount; }

    bool operator==(const ActivityEvent &other) const = default;

private:
    QString m_type;
    QString m_description;
    QDateTime m_timestamp;
    double m_amount = 0;
};

} // namespace quorvane
