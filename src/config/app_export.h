#pragma once

// The application library is built with hidden symbol visibility; only what
// the host executable calls is exported. Tests and benchmarks link the
// library's object files directly and need no export.
#define QUORVANE_APP_EXPORT __attribute__((visibility("default")))
