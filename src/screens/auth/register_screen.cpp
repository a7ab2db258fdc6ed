/*
 * Builds the registration page on the shared form page: five chained fields, a Create Account
 * button and a link back to sign-in, with the auth state driving refresh. registerAccount
 * validates all fields and passes the trimmed name, e-mail and user name with the raw password to
 * the auth service. refresh mirrors busy and error state onto the controls.
 */
#include "screens/auth/register_screen.h"

#include "components/main_button.h"
#include "components/text_button.h"
#include "components/text_field.h"
#include "screens/auth/form_column.h"
#include "screens/auth/form_parts.h"
#include "screens/auth/google_button.h"
#include "screens/auth/keyring_hint.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// Makes a validator that fails with message on empty text; the lambda holds its own copy of the
// message.
TextField::Validator required(const QString &message)
{
    return [message](const QString &text) { return text.isEmpty() ? message : QString(); };
}

} // namespace

RegisterScreen::RegisterScreen(QWidget *parent)
    : SignInFormScreen(Navigator::Transition::CrossFade, parent)
{
    setObjectName(QStringLiteral("registerScreen"));
    const FormPage page = buildFormPage(QStringLiteral("Create Account"), QStringLiteral("Sign up with Google"));
    m_column = page.formColumn;
    m_google = page.google;
    QWidget *content = m_column->widget();
    QVBoxLayout *column = page.column;

    m_name = formParts::field(QStringLiteral("nameField"), QStringLiteral("Full name"), content);
    m_name->setValidator(required(QStringLiteral("Please enter your full name")));
    m_email = formParts::field(QStringLiteral("emailField"), QStringLiteral("Email address"), content);
    formParts::setEmailKeyboard(m_email);
    m_email->setValidator(required(QStringLiteral("Please enter your email")));
    m_username = formParts::field(QStringLiteral("usernameField"), QStringLiteral("Username"), content);
    m_username->setValidator(required(QStringLiteral("Please enter a username")));
    m_password = formParts::field(QStringLiteral("passwordField"), QStringLiteral("Password"), content);
    m_password->setPasswordMode(true);
    m_password->setValidator([](const QString &text) {
        if (text.isEmpty())
            return QStringLiteral("Please enter a password");
        // size() counts UTF-16 units, so a character outside the basic plane counts twice.
        if (text.size() < minimumPasswordLength)
            return QStringLiteral("Password must be at least 6 characters");
        return QString();
    });
    m_confirm = formParts::field(QStringLiteral("confirmField"), QStringLiteral("Confirm password"), content);
    m_confirm->setPasswordMode(true);
    // Reads the password field each time it runs, so the match is checked against the current
    // password, not the one at construction.
    m_confirm->setValidator([this](const QString &text) {
        if (text.isEmpty())
            return QStringLiteral("Please confirm your password");
        if (text != m_password->text())
            return QStringLiteral("Passwords do not match");
        return QString();
    });

    // Enter moves from name to e-mail to user name to password to confirmation; Enter in the
    // confirmation is handled by the connection below.
    formParts::addFieldChain(column, m_form, {m_name, m_email, m_username, m_password, m_confirm});
    // Enter in the confirmation registers, even while busy.
    connect(m_confirm, &TextField::submitted, this, &RegisterScreen::registerAccount);
    column->addSpacing(16);

    m_error = formParts::errorText(content);
    column->addWidget(m_error);
    column->addSpacing(16);

    m_create = new MainButton(QStringLiteral("Create Account"), content);
    m_create->setObjectName(QStringLiteral("createAccountButton"));
    connect(m_create, &MainButton::clicked, this, &RegisterScreen::registerAccount);
    column->addWidget(m_create);
    column->addWidget(new KeyringHint(content));
    column->addSpacing(16);

    m_signInLink = new TextButton(QStringLiteral("Already have an account? Sign In"), content);
    m_signInLink->setObjectName(QStringLiteral("signInLink"));
    connect(m_signInLink, &TextButton::clicked, this, [this] {
        Navigator *navigator = Navigator::of(this);
        // Pops only while this screen is on top, so a click that lands after another screen was
        // pushed over it pops nothing.
        if (navigator && navigator->top() == this)
            navigator->pop();
    });
    column->addWidget(m_signInLink, 0, Qt::AlignHCenter);

    // Comes after every widget exists, since refresh reads them all.
    followAuthState();
}

void RegisterScreen::registerAccount()
{
    // The fields stay editable while a registration runs, so Enter can
    // arrive again: one registration at a time.
    if (isBusy() || !m_form.validate())
        return;
    // The password goes as typed, spaces included.
    auth().registerAccount(m_name->text().trimmed(), m_email->text().trimmed(), m_username->text().trimmed(),
                           m_password->text());
}

void RegisterScreen::refresh()
{
    const AuthState &state = auth().state();
    const bool busy = isBusy();
    m_google->setBusy(isGoogleBusy());
    m_google->setEnabled(!busy);
    m_create->setBusy(isLoading() && !isGoogleBusy());
    // Focus returns to the confirmation before the buttons are disabled, so Qt does not hand it to
    // the next control.
    if (busy)
        formParts::keepFocusInForm(m_confirm, {m_google, m_create, m_signInLink});
    m_create->setEnabled(!busy);
    m_signInLink->setEnabled(!busy);
    // Unlike sign-in, only the error status shows text here; an unauthenticated state with a
    // message leaves the label hidden.
    formParts::showError(m_error, state.status == AuthStatus::error ? state.error.value_or(QString()) : QString());
}

} // namespace quorvane
