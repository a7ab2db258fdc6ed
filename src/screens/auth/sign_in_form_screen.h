#pragma once

#include "navigation/navigator.h"
#include "navigation/screen.h"
#include "providers/auth_provider.h"

#include <QCoro/QCoroTask>
#include <QPointer>

class QVBoxLayout;

namespace quorvane {

class FormColumn;
class GoogleButton;

// What the sign-in and registration screens share: they are busy while a
// sign-in runs or their own Google sign-in is in the browser; they follow the
// authentication state (home screen on success, the code screen when a
// second factor is asked for); and they run the Google button.
class SignInFormScreen : public Screen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SignInFormScreen)

public:
    static QString noGoogleCredentialsMessage()
    {
        return QStringLiteral("Could not get Google credentials. Please try again.");
    }
    static QString googleFailedPrefix() { return QStringLiteral("Google sign-in failed: "); }
    static QString welcomeMessage() { return QStringLiteral("Welcome to Quorvane!"); }

    ~SignInFormScreen() override;

    bool isGoogleBusy() const { return m_googleBusy; }
    // A sign-in is running or this screen's Google sign-in is.
    bool isBusy() const;
    bool isLoading() const;

protected:
    SignInFormScreen(Navigator::Transition homeTransition, QWidget *parent);

    // Brings the screen up to date with the state and the busy flags.
    virtual void refresh() = 0;
    // Starts following the authentication state; call at the end of the
    // subclass's constructor.
    void followAuthState();
    void startGoogleSignIn();
    AuthNotifier &auth() const;

    struct FormPage
    {
        FormColumn *formColumn;
        GoogleButton *google;
        // Where the form's own fields go, below the "or" divider.
        QVBoxLayout *column;
    };
    // The page both forms share: the logo, the heading, the Google button
    // (wired to startGoogleSignIn) and the "or" divider, centred in a scrolling column.
    FormPage buildFormPage(const QString &heading, const QString &googleLabel);

private:
    void onAuthChanged();
    void setGoogleBusy(bool busy);
    // Whether this is the uppermost sign-in form of its navigator, the one
    // that answers the state's changes.
    bool isFrontForm() const;
    static QCoro::Task<void> runGoogleSignIn(QPointer<SignInFormScreen> screen);

    Navigator::Transition m_homeTransition;
    AuthStatus m_lastStatus = AuthStatus::initial;
    bool m_googleBusy = false;
};

} // namespace quorvane
