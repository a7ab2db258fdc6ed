#pragma once

#include "providers/registry.h"

namespace quorvane {

// The selected home tab. It stays across sign-outs.
using TabIndexCell = ValueCell<int>;
extern const Provider<TabIndexCell> tabIndexProvider;

} // namespace quorvane
