#pragma once

class QWidget;

namespace quorvane {

// The screens that several others navigate to. Each returns a new screen for
// the navigator to own.
QWidget *createHomeScreen();
QWidget *createLoginScreen();
QWidget *createChangePasswordScreen();
QWidget *createAccountSettingsScreen();

} // namespace quorvane
