#include "app/screen_routes.h"

#include "screens/account/account_settings_screen.h"
#include "screens/auth/change_password_screen.h"
#include "screens/auth/login_screen.h"
#include "screens/home/home_screen.h"

namespace quorvane {

ScreenRoutes standardScreenRoutes()
{
    ScreenRoutes routes;
    routes.home = [] { return new HomeScreen(); };
    routes.login = [] { return new LoginScreen; };
    routes.changePassword = [] { return new ChangePasswordScreen; };
    routes.accountSettings = [] { return new AccountSettingsScreen; };
    return routes;
}

} // namespace quorvane
