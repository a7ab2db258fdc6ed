#pragma once

#include "navigation/screen.h"
#include "components/form_validator.h"

#include <memory>
#include <optional>

class QLabel;

namespace quorvane {

class FormColumn;
class MainButton;
class PasswordNotifier;
class TextField;

// Asks the backend to e-mail a password reset link. It stays open after a
// successful request; the user may send again. While a request runs the
// button shows it and another send (Enter included) is ignored.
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
    ~ForgotPasswordScreen() override;

    // Validates the field and, when valid, sends the request; nothing while
    // one runs.
    void send();

    bool isSending() const;
    bool isSent() const;
    std::optional<QString> error() const;

private:
    void refresh();

    std::unique_ptr<PasswordNotifier> m_holder;
    FormValidator m_form;
    FormColumn *m_column;
    TextField *m_email;
    QLabel *m_errorText;
    QWidget *m_sentBox;
    MainButton *m_send;
};

} // namespace quorvane
