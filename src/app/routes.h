#pragma once

class QWidget;

namespace quorvane {

// The screens the splash routes to on the first authentication decision.
QWidget *createHomeScreen();
QWidget *createLoginScreen();

} // namespace quorvane
