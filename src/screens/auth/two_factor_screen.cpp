/*
 * Asks for the six-digit second-factor code. The screen watches the auth notifier, and each change
 * re-runs refresh. Refresh disables the inputs while a verification is loading and shows the
 * state's error only while the status is requires2fa. A code is submitted as soon as the sixth
 * character is typed, or on Enter, or on the Verify button. submit refuses any call that arrives
 * while a request is already loading. Both ways out, the link and the app bar's back button,
 * cancel the challenge on the notifier.
 */
#include "screens/auth/two_factor_screen.h"

#include "navigation/navigator.h"
#include "components/app_bar.h"
#include "components/icon_button.h"
#include "components/main_button.h"
#include "components/text_button.h"
#include "components/text_field.h"
#include "providers/auth_provider.h"
#include "providers/provider_watch.h"
#include "screens/auth/form_column.h"
#include "screens/auth/form_parts.h"
#include "screens/auth/keyring_hint.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// Reads the notifier from the registry on every call rather than caching a reference.
AuthNotifier &auth()
{
    return Registry::instance().read(authProvider);
}

} // namespace

TwoFactorScreen::TwoFactorScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(QStringLiteral("twoFactorScreen"));
    AppTheme::darkTheme().fillBackground(this);
    const AppTheme theme = AppTheme::darkTheme();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_appBar = new AppBar(QString(), this);
    m_appBar->setBackButtonVisible(true);
    connect(m_appBar, &AppBar::backRequested, this, &TwoFactorScreen::leave);
    outer->addWidget(m_appBar);
    m_column = new FormColumn(false, FormColumn::Placement::Centred, this);
    outer->addWidget(m_column, 1);
    QWidget *content = m_column->widget();
    QVBoxLayout *column = m_column->column();

    auto *lock = new QLabel(content);
    lock->setObjectName(QStringLiteral("lockSymbol"));
    lock->setPixmap(materialIconPixmap(QStringLiteral("lock_outline"), theme.primary, 64, devicePixelRatioF()));
    column->addWidget(lock, 0, Qt::AlignHCenter);
    column->addSpacing(24);
    column->addWidget(formParts::heading(QStringLiteral("Two-Factor Authentication"), content));
    column->addSpacing(12);

    // The email is read only once, at construction. Later state changes do not rewrite the
    // instruction.
    const std::optional<QString> email = auth().state().email;
    const QString instruction = email && !email->isEmpty()
        ? QStringLiteral("Enter the 6-digit code we sent to ") + *email
        : QStringLiteral("Enter the 6-digit code we emailed you");
    m_instruction = formParts::centredText(instruction, theme.textSecondary, 15, content);
    m_instruction->setObjectName(QStringLiteral("instruction"));
    column->addWidget(m_instruction);
    column->addSpacing(32);

    m_code = formParts::field(QStringLiteral("codeField"), QStringLiteral("000000"), content);
    m_code->setDigitsOnly(codeLength);
    m_code->setAccessibleFieldName(QStringLiteral("Two-factor code"));
    QFont codeFont = theme.font(24, QFont::DemiBold);
    codeFont.setLetterSpacing(QFont::AbsoluteSpacing, 12);
    m_code->editor()->setFont(codeFont);
    m_code->lineEdit()->setAlignment(Qt::AlignCenter);
    // Auto-submits when the sixth character arrives. A duplicate submit by Enter or the button
    // right after is stopped by the loading check in submit.
    connect(m_code, &TextField::textChanged, this, [this](const QString &text) {
        if (text.size() == codeLength)
            submit();
    });
    connect(m_code, &TextField::submitted, this, &TwoFactorScreen::submit);
    column->addWidget(m_code);
    column->addSpacing(16);

    m_error = formParts::errorText(content);
    column->addWidget(m_error);
    column->addSpacing(16);

    m_verify = new MainButton(QStringLiteral("Verify"), content);
    m_verify->setObjectName(QStringLiteral("verifyButton"));
    connect(m_verify, &MainButton::clicked, this, &TwoFactorScreen::submit);
    column->addWidget(m_verify);
    column->addWidget(new KeyringHint(content));
    column->addSpacing(16);

    m_otherAccount = new TextButton(QStringLiteral("Use a different account"), content);
    m_otherAccount->setObjectName(QStringLiteral("otherAccountLink"));
    connect(m_otherAccount, &TextButton::clicked, this, &TwoFactorScreen::leave);
    column->addWidget(m_otherAccount, 0, Qt::AlignHCenter);
    column->addSpacing(16);

    QLabel *note = formParts::centredText(QStringLiteral("Didn't get the code? Check spam, or try signing in again to resend."),
                                          theme.textMuted, 13, content);
    note->setObjectName(QStringLiteral("note"));
    column->addWidget(note);

    // Subscribes before the first refresh, so no change is missed between the two.
    watch(authProvider, this, [this] { refresh(); });
    refresh();
}

void TwoFactorScreen::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    // The field takes the focus once the screen has been drawn.
    QTimer::singleShot(0, m_code, [code = m_code] { code->setFocus(Qt::OtherFocusReason); });
}

void TwoFactorScreen::submit()
{
    // Surrounding spaces are trimmed before the length check. For example, " 123456 " passes, but
    // "12345" does nothing.
    const QString code = m_code->text().trimmed();
    if (code.size() != codeLength || auth().state().status == AuthStatus::loading)
        return;
    auth().verifyTwoFactor(code);
}

void TwoFactorScreen::leave()
{
    // The challenge is cancelled first. Popping only when this screen is on top keeps a late call
    // from popping some other screen.
    auth().cancelTwoFactor();
    Navigator *navigator = Navigator::of(this);
    if (navigator && navigator->top() == this)
        navigator->pop();
}

void TwoFactorScreen::leavingByBack()
{
    // The navigator does the popping on back, so only the challenge needs dropping here.
    auth().cancelTwoFactor();
}

void TwoFactorScreen::refresh()
{
    const AuthState &state = auth().state();
    const bool loading = state.status == AuthStatus::loading;
    m_code->setEnabled(!loading);
    m_appBar->backButton()->setEnabled(!loading);
    m_otherAccount->setEnabled(!loading);
    m_verify->setBusy(loading);
    m_verify->setEnabled(!loading);
    // Any status other than requires2fa clears the error label, so stale text never lingers while
    // loading.
    formParts::showError(m_error,
                         state.status == AuthStatus::requires2fa ? state.error.value_or(QString()) : QString());
    // After a refused code the field is enabled again: give it back the keyboard.
    if (m_wasLoading && !loading && isVisible())
        m_code->setFocus(Qt::OtherFocusReason);
    // Remembers this call's loading state, so the next refresh can spot the step from loading to
    // idle.
    m_wasLoading = loading;
}

} // namespace quorvane
