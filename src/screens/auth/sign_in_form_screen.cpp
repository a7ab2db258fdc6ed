/*
 * Gives the sign-in and registration forms their shared behaviour. Each form subscribes to the
 * auth notifier through followAuthState, and each change passes through onAuthChanged. Only the
 * uppermost form in the navigator acts on a change: it opens the home screen after a successful
 * sign-in, or pushes the code screen when a second factor is asked for. The Google button starts a
 * detached coroutine that holds the screen by QPointer, so after every suspension it checks
 * whether the screen still exists. Subclasses implement refresh, which runs on every state change
 * and every busy-flag change, and call followAuthState last in their constructor.
 */
#include "screens/auth/sign_in_form_screen.h"

#include "screens/routes.h"
#include "components/message_bar.h"
#include "platform/platform_services.h"
#include "providers/provider_watch.h"
#include "screens/auth/form_column.h"
#include "screens/auth/form_parts.h"
#include "screens/auth/google_button.h"
#include "screens/auth/or_divider.h"
#include "screens/auth/two_factor_screen.h"
#include "services/desktop_google_auth.h"
#include "services/error_text.h"
#include "theme/app_theme.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

namespace quorvane {

SignInFormScreen::SignInFormScreen(Navigator::Transition homeTransition, QWidget *parent)
    : Screen(parent)
    , m_homeTransition(homeTransition)
{
}

SignInFormScreen::~SignInFormScreen() = default;

AuthNotifier &SignInFormScreen::auth() const
{
    return Registry::instance().read(authProvider);
}

bool SignInFormScreen::isLoading() const
{
    return auth().state().status == AuthStatus::loading;
}

bool SignInFormScreen::isBusy() const
{
    return isLoading() || m_googleBusy;
}

void SignInFormScreen::followAuthState()
{
    // watch returns the notifier, so the status at subscription time is recorded here. The first
    // onAuthChanged then compares against the real starting state, not against initial.
    m_lastStatus = watch(authProvider, this, [this] { onAuthChanged(); }).state().status;
    refresh();
}

bool SignInFormScreen::isFrontForm() const
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return false;
    const QList<QWidget *> screens = navigator->screens();
    // Walks from the top of the stack down, so the first sign-in form found is the front one. With
    // registration stacked over sign-in, only registration navigates, and the home screen is not
    // pushed twice.
    for (auto it = screens.crbegin(); it != screens.crend(); ++it) {
        if (qobject_cast<SignInFormScreen *>(*it))
            return *it == this;
    }
    return false;
}

void SignInFormScreen::onAuthChanged()
{
    const AuthStatus previous = m_lastStatus;
    const AuthStatus status = auth().state().status;
    m_lastStatus = status;
    // refresh runs on every notification, but navigation only runs when the status actually
    // changed.
    refresh();
    if (status == previous || !isFrontForm())
        return;
    Navigator *navigator = Navigator::of(this);
    if (status == AuthStatus::authenticated) {
        // Clears the whole stack, this screen included, so nothing after this line may touch the
        // screen.
        navigator->pushAndRemoveAll(createHomeScreen(), m_homeTransition);
    } else if (status == AuthStatus::requires2fa && previous == AuthStatus::loading
               && !qobject_cast<TwoFactorScreen *>(navigator->top())) {
        // Once per challenge: a refused code comes back here with the code
        // screen already open, and it shows the error itself.
        navigator->push(new TwoFactorScreen);
    }
}

void SignInFormScreen::setGoogleBusy(bool busy)
{
    // Skips the refresh when the flag is already at the requested value.
    if (m_googleBusy == busy)
        return;
    m_googleBusy = busy;
    refresh();
}

void SignInFormScreen::startGoogleSignIn()
{
    // The returned task is not awaited, so the sign-in runs on its own. The QPointer becomes null
    // if the screen is destroyed while the coroutine is suspended.
    runGoogleSignIn(QPointer<SignInFormScreen>(this));
}

QCoro::Task<void> SignInFormScreen::runGoogleSignIn(QPointer<SignInFormScreen> screen)
{
    // The screen is still alive here: the call comes synchronously from startGoogleSignIn, before
    // the first co_await.
    screen->setGoogleBusy(true);
    // The welcome goes over the window: by then the home screen has replaced this one.
    const QPointer<QWidget> window = screen->window();
    try {
        UrlOpener *opener = Registry::instance().platform().urlOpener;
        // Whatever happens below, the browser is told: a token dropped unanswered reads as refused.
        std::optional<ReceivedGoogleToken> received = co_await DesktopGoogleAuth::signIn(opener);
        // The browser round trip can outlast the screen, for example if the user navigated away.
        if (!screen)
            co_return;
        if (!received) {
            // This early return skips the reset at the end, so the busy flag is cleared here.
            screen->setGoogleBusy(false);
            MessageBar::showFailure(screen, noGoogleCredentialsMessage());
            co_return;
        }
        const AuthResult result = co_await screen->auth().googleLogin(received->token());
        // Only now, with the session stored, may the browser say the sign-in worked.
        received->answer(!result.success      ? GoogleSignInOutcome::Refused
                             : result.require2fa ? GoogleSignInOutcome::CodeRequired
                                                 : GoogleSignInOutcome::SignedIn);
        // An absent isNewUser counts as an existing user. The zero-delay timer waits until the
        // current call stack has unwound before showing the welcome. The timer is tied to the
        // window, so it is dropped if the window goes away.
        if (screen && result.success && result.isNewUser.value_or(false) && window) {
            QTimer::singleShot(0, window, [window] {
                if (window)
                    MessageBar::showSuccess(window, welcomeMessage(), std::chrono::seconds(3));
            });
        }
    } catch (const std::exception &error) {
        // Only std::exception subclasses are caught here.
        if (screen)
            MessageBar::showFailure(screen, googleFailedPrefix() + errorText(error));
    }
    // Clears the busy flag on success, on refusal and after a caught exception.
    if (screen)
        screen->setGoogleBusy(false);
}

// Installs the outer layout on this widget itself, so it is meant to be called once per screen.
// The returned column is where a subclass appends its own fields, below the divider.
SignInFormScreen::FormPage SignInFormScreen::buildFormPage(const QString &heading, const QString &googleLabel)
{
    AppTheme::darkTheme().fillBackground(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *formColumn = new FormColumn(true, FormColumn::Placement::Centred, this);
    outer->addWidget(formColumn);
    QWidget *content = formColumn->widget();
    QVBoxLayout *column = formColumn->column();

    column->addWidget(formParts::logo(content), 0, Qt::AlignHCenter);
    column->addSpacing(24);
    column->addWidget(formParts::heading(heading, content));
    column->addSpacing(32);

    auto *google = new GoogleButton(googleLabel, content);
    google->setObjectName(QStringLiteral("googleButton"));
    connect(google, &GoogleButton::clicked, this, &SignInFormScreen::startGoogleSignIn);
    column->addWidget(google);
    column->addSpacing(24);
    column->addWidget(new OrDivider(content));
    column->addSpacing(24);
    return {formColumn, google, column};
}

} // namespace quorvane
