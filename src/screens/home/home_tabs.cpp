/*
 * Maps each home tab to its label, its two icon names and a function that builds its screen. The
 * table is built once, on the first call, and every caller gets the same array. Each builder takes
 * the home loaders and a parent and returns a new widget under that parent; only the dashboard's
 * builder reads the loaders.
 */
#include "screens/home/home_tabs.h"

#include "screens/clients/clients_tab.h"
#include "screens/dashboard/dashboard_tab.h"
#include "screens/home/home_loaders.h"
#include "screens/support/support_tab.h"
#include "screens/wallet/wallet_tab.h"
#include "screens/store/store_tab.h"

#include <QWidget>

namespace quorvane {

namespace {

// Stands where a tab that is not built yet will go.
template <int index>
QWidget *emptyTab(const HomeLoaders &, QWidget *parent)
{
    auto *body = new QWidget(parent);
    // The name carries the template index, so index 2 gives "tabBody2".
    body->setObjectName(QStringLiteral("tabBody%1").arg(index));
    return body;
}

QWidget *dashboardTab(const HomeLoaders &loaders, QWidget *parent)
{
    // Copies the notification refresh callbacks element by element into the dashboard's own
    // Refresh type, so the dashboard owns them apart from the loaders.
    std::vector<DashboardTab::Refresh> alsoRefresh(loaders.notificationRefresh.begin(),
                                                   loaders.notificationRefresh.end());
    return new DashboardTab(std::move(alsoRefresh), parent);
}

QWidget *clientsTab(const HomeLoaders &, QWidget *parent)
{
    return new ClientsTab(parent);
}

QWidget *supportTab(const HomeLoaders &, QWidget *parent)
{
    return new SupportTab(parent);
}

QWidget *walletTab(const HomeLoaders &, QWidget *parent)
{
    return new WalletTab(parent);
}

QWidget *storeTab(const HomeLoaders &, QWidget *parent)
{
    return new StoreTab(parent);
}

} // namespace

const std::array<HomeTab, homeTabCount> &homeTabs()
{
    // A function-local static, built once on the first call. The rows' order is the bottom bar's
    // order, so Support sits at index 2 and Wallet at 3, matching supportTabIndex and
    // walletTabIndex.
    static const std::array<HomeTab, homeTabCount> tabs = {{
        {"Dashboard", "dashboard", "dashboard", &dashboardTab},
        {"Clients", "people_outline", "people", &clientsTab},
        {"Support", "support_agent", "support_agent", &supportTab},
        {"Wallet", "account_balance_wallet", "account_balance_wallet", &walletTab},
        {"Store", "storefront", "storefront", &storeTab},
    }};
    return tabs;
}

} // namespace quorvane
