/*
 * Registers the wallet tab's amount-focus request cell, which starts false.
 */
#include "providers/wallet_focus_provider.h"

namespace quorvane {

const Provider<AmountFocusCell> amountFocusProvider{
    "amountFocus", [](Registry &) { return std::make_unique<AmountFocusCell>(false); }};

} // namespace quorvane
