#pragma once

#include "providers/registry.h"

#include <QString>

namespace quorvane {

// A store-tab section to scroll to when the store tab next shows; empty when none.
using StoreScrollCell = ValueCell<QString>;
extern const Provider<StoreScrollCell> storeScrollTargetProvider;

} // namespace quorvane
