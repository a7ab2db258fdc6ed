#include "app/routes.h"

#include "screens/home/home_screen.h"
#include "screens/placeholder_screen.h"

namespace quorvane {

QWidget *createHomeScreen()
{
    return new HomeScreen();
}

QWidget *createLoginScreen()
{
    return new PlaceholderScreen(QStringLiteral("loginScreen"), QStringLiteral("Sign in"));
}

QWidget *createChangePasswordScreen()
{
    return new PlaceholderScreen(QStringLiteral("changePasswordScreen"), QStringLiteral("Change Password"));
}

QWidget *createAccountSettingsScreen()
{
    return new PlaceholderScreen(QStringLiteral("accountSettingsScreen"), QStringLiteral("Account"));
}

} // namespace quorvane
