#pragma once

#include "components/form_validator.h"
#include "screens/auth/sign_in_form_screen.h"

class QLabel;

namespace quorvane {

class FormColumn;
class GoogleButton;
class MainButton;
class TextButton;
class TextField;

// A new account from name, e-mail, user name and password, or with Google.
// A successful registration cross-fades into the home screen.
class RegisterScreen final : public SignInFormScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RegisterScreen)

public:
    static constexpr int minimumPasswordLength = 6;

    explicit RegisterScreen(QWidget *parent = nullptr);

    // Validates the form and, when it is valid, registers.
    void registerAccount();

protected:
    void refresh() override;

private:
    FormValidator m_form;
    FormColumn *m_column;
    GoogleButton *m_google;
    TextField *m_name;
    TextField *m_email;
    TextField *m_username;
    TextField *m_password;
    TextField *m_confirm;
    QLabel *m_error;
    MainButton *m_create;
    TextButton *m_signInLink;
};

} // namespace quorvane
