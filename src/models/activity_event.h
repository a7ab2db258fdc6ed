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
    ActivityEvent(QString type, QString description, QDateTime timestamp, qint64 amountCents);

    // Throws ReadError when a text field holds a non-text value.
    static ActivityEvent fromJson(const nlohmann::json &object);
    // The entry in the form fromJson reads.
    nlohmann::json toJson() const;

    // An activity type key, compared exactly (topup, purchase, new_client, ...).
    QString type() const { return m_type; }
    QString description() const { return m_description; }
    QDateTime timestamp() const { return m_timestamp; }
    // Signed money amount in cents; 0 when the entry carries none (or none
    // that fits a count of cents).
    qint64 amountCents() const { return m_amountCents; }

    bool operator==(const ActivityEvent &other) const = default;

private:
    QString m_type;
    QString m_description;
    QDateTime m_timestamp;
    qint64 m_amountCents = 0;
};

} // namespace quorvane
