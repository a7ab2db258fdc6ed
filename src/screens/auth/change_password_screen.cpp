/*
 * Builds a form of three masked password fields and a button, validates them locally and sends the
 * change through a PasswordNotifier the screen owns. The notifier's `changed` signal drives
 * refresh, which shows the error and sets the button's busy and enabled state. change only starts
 * a request; the static request coroutine finishes it. A successful change shows a success bar and
 * pops the screen if it is still on top.
 */
#include "screens/auth/change_password_screen.h"

#include "navigation/navigator.h"
#include "components/app_bar.h"
#include "components/main_button.h"
#include "components/message_bar.h"
#include "components/notification_bell.h"
#include "components/offline_guard.h"
#include "components/text_field.h"
#include "providers/password_notifier.h"
#include "screens/auth/form_column.h"
#include "screens/auth/form_parts.h"
#include "theme/app_theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

ChangePasswordScreen::ChangePasswordScreen(QWidget *parent)
    : Screen(parent)
    , m_holder(PasswordNotifier::create())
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
        // text.size() counts UTF-16 units, so a character outside the basic plane counts as two
        // toward the six.
        if (text.size() < minimumPasswordLength)
            return QStringLiteral("Password must be at least 6 characters");
        return QString();
    });
    m_confirm = formParts::field(QStringLiteral("confirmPasswordField"), QStringLiteral("Confirm new password"), content);
    // Compares against whatever the new-password field holds when validation runs, so editing the
    // new password after confirming makes the next validation fail.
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
    OfflineGuard::guard(m_change, [this] { refresh(); });
    column->addWidget(m_change);

    connect(m_holder.get(), &StateHolder::changed, this, &ChangePasswordScreen::refresh);
    refresh();
}

ChangePasswordScreen::~ChangePasswordScreen() = default;

bool ChangePasswordScreen::isSaving() const
{
    return m_holder->state().sending;
}

std::optional<QString> ChangePasswordScreen::error() const
{
    return m_holder->state().error;
}

void ChangePasswordScreen::change()
{
    // One change at a time: quick Enters must not send one request each; and
    // Enter goes no further than the button could (held offline, say).
    if (isSaving() || !m_change->isEnabled() || !m_form.validate())
        return;
    // The passwords go exactly as typed: spaces are part of a password.
    request(QPointer<ChangePasswordScreen>(this), m_current->text(), m_new->text());
}

// Static and holding a QPointer because the screen can be closed while the request runs; the
// passwords are taken by value, so they outlive the fields.
QCoro::Task<void> ChangePasswordScreen::request(QPointer<ChangePasswordScreen> screen, QString current, QString next)
{
    QCoro::Task<bool> changing = screen->m_holder->changePassword(current, next);
    const bool changed = co_await std::move(changing);
    // A null pointer means the screen is gone and must not be touched. A failed change also ends
    // here, and the screen stays open with what was typed.
    if (!screen || !changed)
        co_return;
    // The bar is shown from the screen just before it is popped.
    MessageBar::showSuccess(screen, successMessage());
    Navigator::popIfTop(screen);
}

void ChangePasswordScreen::refresh()
{
    const PasswordState &state = m_holder->state();
    formParts::showError(m_errorText, state.error.value_or(QString()));
    m_change->setBusy(state.sending);
    // This comes before the button is disabled on the next line; the confirm field is passed as
    // the place to keep focus.
    if (state.sending)
        formParts::keepFocusInForm(m_confirm, {m_change});
    m_change->setEnabled(!state.sending);
}

} // namespace quorvane
