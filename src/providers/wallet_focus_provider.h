#pragma once

#include "providers/registry.h"

namespace quorvane {

// Set when something asks for the wallet tab with its amount field focused (a
// click on a low-balance desktop notification); the wallet tab focuses the
// field once it shows it and clears the request.
using AmountFocusCell = ValueCell<bool>;
extern const Provider<AmountFocusCell> amountFocusProvider;

} // namespace quorvane
