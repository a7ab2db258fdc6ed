#include "screens/routes.h"

#include <QtGlobal>

#include <utility>

namespace quorvane {

namespace {

ScreenRoutes &table()
{
    static ScreenRoutes routes;
    return routes;
}

// A route the composition root has not set is a fault of the start-up, not
// something a screen can recover from: say which one instead of pushing nothing.
QWidget *open(const std::function<QWidget *()> &route, const char *name)
{
    if (!route)
        qFatal("The %s screen's route was not set at start-up", name);
    return route();
}

} // namespace

void setScreenRoutes(ScreenRoutes routes)
{
    table() = std::move(routes);
}

QWidget *createHomeScreen()
{
    return open(table().home, "home");
}

QWidget *createLoginScreen()
{
    return open(table().login, "sign-in");
}

QWidget *createChangePasswordScreen()
{
    return open(table().changePassword, "password change");
}

QWidget *createAccountSettingsScreen()
{
    return open(table().accountSettings, "account");
}

} // namespace quorvane
