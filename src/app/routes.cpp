#include "app/routes.h"

#include "screens/account/account_settings_screen.h"
#include "screens/auth/change_password_screen.h"
#include "screens/auth/login_screen.h"
#include "screens/home/home_screen.h"

namespace quorvane {

QWidget *createHomeScreen()
{
    return new HomeScreen();
}

QWidget *createLoginScreen()
{
    return new LoginScreen;
}

QWidget *createChangePasswordScreen()
{
    return new ChangePasswordScreen;
}

QWidget *createAccountSettingsScreen()
{
    return new AccountSettingsScreen;
}

} // namespace quorvane
