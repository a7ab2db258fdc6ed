#pragma once

#include <QString>

#include <stdexcept>

namespace quorvane {

// The answer was not a JSON object (not JSON, truncated, too deeply nested, a list at the top). Not an ApiException.
class DecodeError final : public std::runtime_error
{
public:
    explicit DecodeError(const QString &message)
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
