/*
 * Builds the e-mail and password sign-in page on the form page from SignInFormScreen, then lets
 * the auth state drive it through refresh. signIn validates both fields and hands them to the auth
 * service. refresh mirrors busy and error state onto the buttons and error label, and the links
 * push the reset and registration screens.
 */
#include "screens/auth/login_screen.h"

#include "components/main_button.h"
#include "components/text_button.h"
#include "components/text_field.h"
#include "screens/auth/forgot_password_screen.h"
#include "screens/auth/form_column.h"
#include "screens/auth/form_parts.h"
#include "screens/auth/google_button.h"
#include "screens/auth/keyring_hint.h"
#include "screens/auth/register_screen.h"
#include "theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

LoginScreen::LoginScreen(QWidget *parent)
    : SignInFormScreen(Navigator::Transition::None, parent)
{
    setObjectName(QStringLiteral("loginScreen"));
    const AppTheme theme = AppTheme::darkTheme();
    const FormPage page = buildFormPage(QStringLiteral("Sign in to your account"), QStringLiteral("Sign in with Google"));
    m_column = page.formColumn;
    m_google = page.google;
    QWidget *content = m_column->widget();
    QVBoxLayout *column = page.column;

    m_email = formParts::field(QStringLiteral("emailField"), QStringLiteral("Email address"), content);
    formParts::setEmailKeyboard(m_email);
    // A validator returns the message to show, or an empty string when the text passes; only
    // emptiness is checked here.
    m_email->setValidator([](const QString &text) {
        return text.isEmpty() ? QStringLiteral("Please enter your email") : QString();
    });
    column->addWidget(m_email);
    column->addSpacing(16);

    m_password = formParts::field(QStringLiteral("passwordField"), QStringLiteral("Password"), content);
    m_password->setPasswordMode(true);
    m_password->setValidator([](const QString &text) {
        return text.isEmpty() ? QStringLiteral("Please enter your password") : QString();
    });
    column->addWidget(m_password);
    m_form.addField(m_email);
    m_form.addField(m_password);
    // Enter in the e-mail field moves on to the password instead of submitting.
    connect(m_email, &TextField::submitted, m_password, [this] { m_password->setFocus(Qt::TabFocusReason); });
    // Enter signs in even while busy: only the buttons and links wait.
    connect(m_password, &TextField::submitted, this, &LoginScreen::signIn);

    m_forgot = new TextButton(QStringLiteral("Forgot password?"), content);
    m_forgot->setObjectName(QStringLiteral("forgotPasswordLink"));
    connect(m_forgot, &TextButton::clicked, this, [this] {
        // With no navigator above this screen the click does nothing.
        if (Navigator *navigator = Navigator::of(this))
            navigator->push(new ForgotPasswordScreen);
    });
    column->addWidget(m_forgot, 0, Qt::AlignRight);
    column->addSpacing(8);

    m_error = formParts::errorText(content);
    column->addWidget(m_error);
    column->addSpacing(16);

    m_signIn = new MainButton(QStringLiteral("Sign In"), content);
    m_signIn->setObjectName(QStringLiteral("signInButton"));
    connect(m_signIn, &MainButton::clicked, this, &LoginScreen::signIn);
    column->addWidget(m_signIn);
    column->addWidget(new KeyringHint(content));
    column->addSpacing(16);

    m_create = new TextButton(QStringLiteral("Create Account"), content);
    m_create->setObjectName(QStringLiteral("createAccountLink"));
    connect(m_create, &TextButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->push(new RegisterScreen);
    });
    column->addWidget(m_create, 0, Qt::AlignHCenter);
    Q_UNUSED(theme);

    // Comes after every widget exists, since refresh reads them all.
    followAuthState();
}

void LoginScreen::signIn()
{
    // The fields stay editable while a sign-in runs, so Enter can arrive
    // again: one sign-in at a time.
    if (isBusy() || !m_form.validate())
        return;
    // The e-mail is trimmed but the password is sent as typed, so its spaces count.
    auth().login(m_email->text().trimmed(), m_password->text());
}

void LoginScreen::refresh()
{
    const AuthState &state = auth().state();
    const bool busy = isBusy();
    m_google->setBusy(isGoogleBusy());
    m_google->setEnabled(!busy);
    // Each button shows its own flow: the Google spinner for a Google sign-in, Sign In's for any
    // other loading.
    m_signIn->setBusy(isLoading() && !isGoogleBusy());
    // Focus moves before the buttons are disabled; disabling the focused one first would let Qt
    // pass focus to the next control.
    if (busy)
        formParts::keepFocusInForm(m_password, {m_google, m_signIn, m_forgot, m_create});
    m_signIn->setEnabled(!busy);
    m_forgot->setEnabled(!busy);
    m_create->setEnabled(!busy);
    // A failed sign-in, or a start-up that could not read the saved sign-in.
    const bool explained = state.status == AuthStatus::error || state.status == AuthStatus::unauthenticated;
    // With no error text, value_or gives an empty string, which hides the label; any other status
    // clears it too.
    formParts::showError(m_error, explained ? state.error.value_or(QString()) : QString());
}

} // namespace quorvane
