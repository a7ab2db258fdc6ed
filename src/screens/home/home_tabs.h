#pragma once

#include <array>

class QWidget;

namespace quorvane {

struct HomeLoaders;

// One row per home tab, in the bottom bar's order. A new tab is its own files
// plus its row here.
struct HomeTab
{
    const char *label;
    const char *outlinedIcon;
    const char *filledIcon;
    // Builds the tab's screen; the home screen owns it and discards it when
    // another tab is selected.
    QWidget *(*create)(const HomeLoaders &loaders, QWidget *parent);
};

inline constexpr int homeTabCount = 5;
inline constexpr int supportTabIndex = 2;
inline constexpr int walletTabIndex = 3;

const std::array<HomeTab, homeTabCount> &homeTabs();

} // namespace quorvane
