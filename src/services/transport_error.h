#pragma once

#include <QString>

#include <stdexcept>

namespace quorvane {

// The request never got an answer: no connection, a refused connection, a broken transfer. Not an ApiException.
class TransportError final : public std::runtime_error
{
public:
    explicit TransportError(const QString &message)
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
