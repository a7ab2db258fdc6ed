/*
 * Registers the home-landing cell, which starts with no spot asked for.
 */
#include "providers/home_landing_provider.h"

namespace quorvane {

const Provider<HomeLandingCell> homeLandingProvider{
    "homeLanding", [](Registry &) { return std::make_unique<HomeLandingCell>(ToastSpot::none); }};

} // namespace quorvane
