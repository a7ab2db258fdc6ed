#pragma once

#include "navigation/screen.h"
#include "providers/auth_provider.h"
#include "screens/home/home_loaders.h"
#include "screens/home/home_tabs.h"

#include <QMenu>
#include <QPointer>


class QStackedLayout;
class QTimer;
class QVBoxLayout;

namespace quorvane {

class AppBar;
class OfflineBar;
class BottomNavBar;
class ForceUpdateScreen;
class HomeCommands;

// The hub of a signed-in run: app bar, the selected tab and the tab bar. When
// it starts it installs the session-expired and minimum-version hooks, loads
// the holders, wires desktop notification clicks to the tabs, schedules the
// update check and refreshes the notification list every 15 seconds. It
// leaves for the sign-in screen when the session ends and gives its place to
// the forced-update screen while the backend requires a newer version.
class HomeScreen final : public Screen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeScreen)

public:
    static constexpr int tabCount = homeTabCount;

    explicit HomeScreen(HomeLoaders loaders = HomeLoaders::standard(), QWidget *parent = nullptr);
    ~HomeScreen() override;

    // The app bar title for a tab index ("Quorvane" for any other value).
    static QString getTitle(int tabIndex);

    AppBar *appBar() const { return m_appBar; }
    OfflineBar *offlineBar() const { return m_offlineBar; }
    BottomNavBar *tabBar() const { return m_tabBar; }
    // The selected tab's screen (an empty body for tabs not built yet).
    QWidget *currentTab() const { return m_tab; }
    ForceUpdateScreen *forceUpdateScreen() const { return m_forceUpdate; }
    QTimer *notificationRefreshTimer() const { return m_refreshTimer; }
    // The pop-up menu while it is open.
    QMenu *menu() const { return m_menu; }
    void openMenu();

    // Not while the forced-update screen stands in.
    bool allowsBack() const override;

    // The palette, its results and the window's shortcuts.
    HomeCommands *commands() const { return m_commands; }
    // Whether the palette and the shortcuts may act: the home screen is the
    // user's, the forced update does not stand in, and every screen pushed
    // above it may be left.
    bool commandsAvailable() const;
    // Leaves the screens pushed above the home screen and selects the tab;
    // false when they may not be left.
    bool goToTab(int index);
    // Signs out (once, however many ask).
    void signOut();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void installHooks();
    void loadAllData();
    static QCoro::Task<void> loadInTurn(QPointer<HomeScreen> self, HomeLoaders loaders);
    static QCoro::Task<void> checkSetupWizard(QPointer<HomeScreen> self, HomeLoaders loaders);
    void setupPushNotifications();
    void refreshNotifications();
    // Takes the user where a clicked desktop notification's matter is.
    void goTo(const ToastDestination &destination);

    // Actions of the app bar, left to right (the notification bell goes before the menu).
    void buildAppBarActions();
    void onMenuChosen(const QString &value);

    void onTabIndexChanged();
    void showTab(int index);
    QWidget *createTab(int index);
    void updateSupportBadge();
    void onGateChanged();
    void onAuthChanged();

    // Still the user's screen: not removed by a sign-out.
    bool isShown() const { return !m_leaving; }

    HomeLoaders m_loaders;
    HomeCommands *m_commands;
    QStackedLayout *m_pages;
    QWidget *m_content;
    AppBar *m_appBar;
    OfflineBar *m_offlineBar;
    QVBoxLayout *m_bodyLayout;
    BottomNavBar *m_tabBar;
    QPointer<QWidget> m_tab;
    // The tab switched away from, hidden, until the new one has painted.
    QPointer<QWidget> m_retiredTab;
    int m_tabIndex = -1;
    ForceUpdateScreen *m_forceUpdate = nullptr;
    QTimer *m_refreshTimer;
    QPointer<QMenu> m_menu;
    AuthStatus m_authStatus = AuthStatus::initial;
    bool m_signingOut = false;
    bool m_leaving = false;
};

} // namespace quorvane
