#pragma once

#include "navigation/screen.h"
#include "components/form_validator.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <optional>

class QLabel;

namespace quorvane {

class FormColumn;
class MainButton;
class TextField;

// Asks the backend to e-mail a password reset link. It stays open after a
// successful request; the user may send again.
class ForgotPasswordScreen final : public Screen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForgotPasswordScreen)

public:
    static QString sentMessage()
    {
        return QStringLiteral("If an account exists with that email, a reset link has been sent. Check your inbox.");
    }

    explicit ForgotPasswordScreen(QWidget *parent = nullptr);

    // Validates the field and, when valid, sends the request.
    void send();

    bool isSending() const { return m_sending; }
    bool isSent() const { return m_sent; }
    std::optional<QString> error() const { return m_error; }

private:
    static QCoro::Task<void> request(QPointer<ForgotPasswordScreen> screen, QString email);
    void refresh();

    FormValidator m_form;
    FormColumn *m_column;
    TextField *m_email;
    QLabel *m_errorText;
    QWidget *m_sentBox;
    MainButton *m_send;
    bool m_sending = false;
    bool m_sent = false;
    std::optional<QString> m_error;
};

} // namespace quorvane
