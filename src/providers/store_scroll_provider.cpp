/*
 * Registers the store-scroll cell, built empty, under storeScrollTarget.
 */
#include "providers/store_scroll_provider.h"

namespace quorvane {

const Provider<StoreScrollCell> storeScrollTargetProvider{
    "storeScrollTarget", [](Registry &) { return std::make_unique<StoreScrollCell>(); }};

} // namespace quorvane
