#include "app/tab_switch_probe.h"

#include "providers/clients_provider.h"
#include "providers/dashboard_provider.h"
#include "providers/registry.h"
#include "providers/store_settings_provider.h"
#include "providers/tab_index_provider.h"
#include "providers/tickets_provider.h"
#include "providers/wallet_provider.h"
#include "screens/home/home_screen.h"

#include <QApplication>
#include <QEvent>

#include <array>
#include <cstdio>

namespace quorvane {

namespace {

// Dashboard last: it is the tab the home screen opens with.
constexpr std::array<int, homeTabCount> order = {1, 2, 3, 4, 0};
constexpr int rounds = 2;
// Past the start's own one-off work (the first-run check, the update check
// two seconds in), so that only the switch is measured.
constexpr int settleAfterLoadMs = 3000;
// Between two switches: the previous tab's deferred deletion and its
// trailing work are done.
constexpr int settleBetweenMs = 250;

template <typename State>
bool loaded(const State &state)
{
    return state.status == LoadingStatus::loaded;
}

bool everyTabHasItsData()
{
    Registry &registry = Registry::instance();
    return loaded(registry.read(dashboardProvider).state()) && loaded(registry.read(clientsProvider).state())
        && loaded(registry.read(ticketsProvider).state()) && loaded(registry.read(walletProvider).state())
        && loaded(registry.read(storeSettingsProvider).state());
}

HomeScreen *findHome()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *home = top->findChild<HomeScreen *>(); home && home->isVisible())
            return home;
    }
    return nullptr;
}

} // namespace

TabSwitchProbe::TabSwitchProbe(bool exitAfter, QObject *parent)
    : QObject(parent)
    , m_exitAfter(exitAfter)
{
    m_poll.setInterval(50);
    connect(&m_poll, &QTimer::timeout, this, &TabSwitchProbe::waitForData);
    m_poll.start();
}

void TabSwitchProbe::installIfRequested()
{
    const QString value = qEnvironmentVariable("QUORVANE_REPORT_TAB_SWITCHES");
    if (value.isEmpty())
        return;
    new TabSwitchProbe(value == u"exit", qApp);
}

void TabSwitchProbe::waitForData()
{
    m_home = findHome();
    if (!m_home || !everyTabHasItsData())
        return;
    m_poll.stop();
    qApp->installEventFilter(this);
    QTimer::singleShot(settleAfterLoadMs, this, &TabSwitchProbe::selectNext);
}

void TabSwitchProbe::selectNext()
{
    if (!m_home || m_step == static_cast<int>(order.size()) * rounds) {
        qApp->removeEventFilter(this);
        if (m_exitAfter)
            QCoreApplication::exit(0);
        return;
    }
    const int tab = order[static_cast<size_t>(m_step % static_cast<int>(order.size()))];
    m_clock.start();
    // What a click on the tab's item in the bottom bar does.
    Registry::instance().read(tabIndexProvider).set(tab);
    m_expected = m_home->currentTab();
}

bool TabSwitchProbe::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && m_expected && watched == m_expected) {
        m_expected = nullptr;
        // Let the frame finish (the rest of the window and its flush), then report.
        QTimer::singleShot(0, this, &TabSwitchProbe::framePainted);
    }
    return QObject::eventFilter(watched, event);
}

void TabSwitchProbe::framePainted()
{
    const qint64 ns = m_clock.nsecsElapsed();
    const int tab = order[static_cast<size_t>(m_step % static_cast<int>(order.size()))];
    std::printf("tab-switch-ns %d %d %lld\n", tab, m_step / static_cast<int>(order.size()), static_cast<long long>(ns));
    std::fflush(stdout);
    ++m_step;
    QTimer::singleShot(settleBetweenMs, this, &TabSwitchProbe::selectNext);
}

} // namespace quorvane
