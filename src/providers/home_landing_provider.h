#pragma once

#include "providers/registry.h"
#include "services/notification_service.h"

namespace quorvane {

// Where a clicked desktop notification asks the home tab it selected to put
// the user (the wallet's top-up amount, the whole client list); `none` when
// nothing is asked. The tab serves it once it can and clears it.
using HomeLandingCell = ValueCell<ToastSpot>;
extern const Provider<HomeLandingCell> homeLandingProvider;

} // namespace quorvane
