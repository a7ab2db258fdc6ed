#pragma once

#include "services/auto_update_check.h"

#include <QCoro/QCoroTask>
#include <QObject>

namespace quorvane {

// The "Update Available" dialog over the window of `context` (a widget):
// true for "Update Now", false for "Later", a click outside, or the context
// going away while the dialog is open.
QCoro::Task<bool> askToUpdate(QObject *context, UpdateOffer offer);

} // namespace quorvane
