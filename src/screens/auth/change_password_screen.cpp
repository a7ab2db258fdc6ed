#include "screens/auth/change_password_screen.h"

#include "navigation/navigator.h"
#include "components/app_bar.h"
#include "components/main_button.h"
#include "components/message_bar.h"
#include "components/notification_bell.h"
#include "components/text_field.h"
#include "providers/auth_provider.h"
#include "providers/session_services.h"
#include "screens/auth/form_column.h"
#include "screens/auth/form_parts.h"
#include "services/auth_service.h"
#include "theme/app_theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

ChangePasswordScreen::ChangePasswordScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(QStringLiteral("changePasswordScreen"));
    AppTheme::darkTheme().fillBackground(this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_appBar = new AppBar(QStringLiteral("Change Password"), this);
    m_appBar->setBackButtonVisible(true);
    connect(m_appBar, &AppBar::backRequested, this, [this] { Navigator::popIfTop(this); });
    m_appBar->addAction(new NotificationBell);
    outer->addWidget(m_appBar);
    m_column = new FormColumn(false, FormColumn::Placement::Top, this);
    outer->addWidget(m_column, 1);
    QWidget *content = m_column->widget();
    QVBoxLayout *column = m_column->column();

    m_current = formParts::field(QStringLiteral("currentPasswordField"), QStringLiteral("Current password"), content);
    m_current->setValidator([](const QString &text) {
        return text.isEmpty() ? QStringLiteral("Please enter your current password") : QString();
    });
    m_new = formParts::field(QStringLiteral("newPasswordField"), QStringLiteral("New password"), content);
    m_new->setValidator([](const QString &text) {
        if (text.isEmpty())
            return QStringLiteral("Please enter a new password");
        if (text.size() < minimumPasswordLength)
            return QStringLiteral("Password must be at least 6 characters");
        return QString();
    });
    m_confirm = formParts::field(QStringLiteral("confirmPasswordField"), QStringLiteral("Confirm new password"), content);
    m_confirm->setValidator([this](const QString &text) {
        if (text.isEmpty())
            return QStringLiteral("Please confirm your new password");
        if (text != m_new->text())
            return QStringLiteral("Passwords do not match");
        return QString();
    });
    for (TextField *field : {m_current, m_new, m_confirm})
        field->setPasswordMode(true);
    formParts::addFieldChain(column, m_form, {m_current, m_new, m_confirm});
    connect(m_confirm, &TextField::submitted, this, &ChangePasswordScreen::change);
    column->addSpacing(16);

    m_errorText = formParts::errorText(content);
    column->addWidget(m_errorText);
    column->addSpacing(16);

    m_change = new MainButton(QStringLiteral("Change Password"), content);
    m_change->setObjectName(QStringLiteral("changePasswordButton"));
    connect(m_change, &MainButton::clicked, this, &ChangePasswordScreen::change);
    column->addWidget(m_change);

    refresh();
}

void ChangePasswordScreen::change()
{
    if (!m_form.validate())
        return;
    m_saving = true;
    m_error.reset();
    refresh();
    // The passwords go exactly as typed: spaces are part of a password.
    request(QPointer<ChangePasswordScreen>(this), m_current->text(), m_new->text());
}

QCoro::Task<void> ChangePasswordScreen::request(QPointer<ChangePasswordScreen> screen, QString current, QString next)
{
    std::optional<QString> token;
    QString failure;
    try {
        const ApiService api = apiServiceFor(Registry::instance().platform());
        const AuthResult result = co_await api.changePassword(current, next);
        if (result.success && result.token && !result.token->isEmpty())
            token = result.token;
        else
            failure = result.error.value_or(QStringLiteral("Password change failed"));
    } catch (...) {
        failure = AuthService::connectionError();
    }
    if (token) {
        // The backend has moved the session to the new token and the service has
        // stored it, so the signed-in state follows even when the page was left
        // during the request; a sign-out meanwhile stays a sign-out.
        AuthNotifier &auth = Registry::instance().read(authProvider);
        if (auth.state().status == AuthStatus::authenticated)
            auth.authenticateWithToken(*token);
    }
    if (!screen)
        co_return;
    if (!token) {
        screen->m_error = failure.isEmpty() ? QStringLiteral("Password change failed") : failure;
        screen->m_saving = false;
        screen->refresh();
        co_return;
    }
    MessageBar::showSuccess(screen, successMessage());
    Navigator::popIfTop(screen);
}

void ChangePasswordScreen::refresh()
{
    formParts::showError(m_errorText, m_error.value_or(QString()));
    m_change->setBusy(m_saving);
    if (m_saving)
        formParts::keepFocusInForm(m_confirm, {m_change});
    m_change->setEnabled(!m_saving);
}

} // namespace quorvane
