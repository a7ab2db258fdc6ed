#pragma once

#include <QString>

#include <stdexcept>

namespace quorvane {

// No (complete) answer arrived within the time limit; a late answer is ignored. Not an ApiException.
class TimeoutError final : public std::runtime_error
{
public:
    explicit TimeoutError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    QString message() const { return m_message; }
    QString toString() const { return m_message; }

private:
    QString m_message;
};

} // namespace quorvane
