#pragma once

#include "navigation/screen.h"

class QLabel;

namespace quorvane {

class AppBar;
class FormColumn;
class MainButton;
class TextButton;
class TextField;

// The six-digit code the backend asks for as a second factor. Success is
// followed by the sign-in form below it (it opens the home screen); a refused
// code leaves this screen open with the error.
class TwoFactorScreen final : public Screen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TwoFactorScreen)

public:
    static constexpr int codeLength = 6;

    explicit TwoFactorScreen(QWidget *parent = nullptr);

    // Sends the code when it is exactly six characters; otherwise nothing.
    void submit();
    // Drops the challenge and returns to the screen below.
    void leave();

    void leavingByBack() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    AppBar *m_appBar;
    FormColumn *m_column;
    QLabel *m_instruction;
    TextField *m_code;
    QLabel *m_error;
    MainButton *m_verify;
    TextButton *m_otherAccount;
    bool m_wasLoading = false;
};

} // namespace quorvane
