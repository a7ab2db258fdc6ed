#pragma once

#include "config/app_export.h"

namespace quorvane {

class Application;
struct PlatformServices;

// The library's start-up entry: runs the start-up sequence and then the event
// loop; returns the process's exit code.
QUORVANE_APP_EXPORT int startQuorvane(Application &app, const PlatformServices &platform);

} // namespace quorvane
