#pragma once

#include "screens/routes.h"

namespace quorvane {

// The running application's screen routes: each area's own screen.
ScreenRoutes standardScreenRoutes();

} // namespace quorvane
