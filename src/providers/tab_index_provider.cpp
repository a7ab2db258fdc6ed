/*
 * Registers the selected-tab cell under tabIndex, starting at 0.
 */
#include "providers/tab_index_provider.h"

namespace quorvane {

const Provider<TabIndexCell> tabIndexProvider{
    "tabIndex", [](Registry &) { return std::make_unique<TabIndexCell>(0); }};

} // namespace quorvane
