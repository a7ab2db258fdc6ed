#pragma once

#include <QString>

#include <stdexcept>

namespace quorvane {

// The one error backend calls raise for the backend's own refusals (and for a missing session). Its text form is the message itself, shown to the user unchanged.
class ApiException final : public std::runtime_error
{
public:
    explicit ApiException(const QString &message)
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
