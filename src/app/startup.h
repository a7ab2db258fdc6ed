#pragma once

namespace quorvane {

class Application;
struct PlatformServices;

// The library's start-up entry: runs the start-up sequence and then the event
// loop; returns the process's exit code.
int startQuorvane(Application &app, const PlatformServices &platform);

} // namespace quorvane
