#pragma once

namespace quorvane {

// With TZ unset, the C library checks /etc/localtime again on every local-time
// conversion, which made reading a list of 10,000 dated records more than twice
// as slow. Naming that same file in TZ keeps the zone the user's system zone and
// lets the library keep what it read. A TZ that is already set is left alone.
// Must run before any thread starts; returns whether TZ was set here.
bool pinLocalTimeZone();

} // namespace quorvane
