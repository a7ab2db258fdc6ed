#pragma once

#include <QString>

#include <stdexcept>

namespace quorvane {

// What the client's error types share: a readable message, which is also their
// text form (what() holds it as UTF-8). Each kind of failure is its own type
// below this, so callers can tell them apart.
class MessageError : public std::runtime_error
{
public:
    explicit MessageError(const QString &message)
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
