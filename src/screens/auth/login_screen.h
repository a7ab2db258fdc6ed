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

// Where every signed-out path leads: e-mail and password, or Google; links to
// the password reset and to registration.
class LoginScreen final : public SignInFormScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginScreen)

public:
    explicit LoginScreen(QWidget *parent = nullptr);

    // Validates the form and, when it is valid, signs in.
    void signIn();

protected:
    void refresh() override;

private:
    FormValidator m_form;
    FormColumn *m_column;
    GoogleButton *m_google;
    TextField *m_email;
    TextField *m_password;
    TextButton *m_forgot;
    QLabel *m_error;
    MainButton *m_signIn;
    TextButton *m_create;
};

} // namespace quorvane
