#pragma once

#include <functional>

class QWidget;

namespace quorvane {

// The screens that screens of other areas open: the home screen after a
// sign-in, the sign-in screen after a sign-out, the password and account
// pages from the home menu and the account page. Home and sign-in open each
// other, so neither can include the other: an area opens another's screen
// through this table, which the composition root fills once at start-up
// (app/screen_routes.h) with the areas' constructors.
struct ScreenRoutes
{
    std::function<QWidget *()> home;
    std::function<QWidget *()> login;
    std::function<QWidget *()> changePassword;
    std::function<QWidget *()> accountSettings;
};

void setScreenRoutes(ScreenRoutes routes);

// Each returns a new screen for the navigator to own.
QWidget *createHomeScreen();
QWidget *createLoginScreen();
QWidget *createChangePasswordScreen();
QWidget *createAccountSettingsScreen();

} // namespace quorvane
