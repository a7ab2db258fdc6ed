#pragma once

#include <QString>

#include <stdexcept>

namespace quorvane {

// Raised when a backend answer holds a value of the wrong kind where a record
// needs it (a number in a text field, an object where a list belongs). The
// whole read fails: a half-read record is never shown as if it were whole.
class ReadError final : public std::runtime_error
{
public:
    explicit ReadError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace quorvane
