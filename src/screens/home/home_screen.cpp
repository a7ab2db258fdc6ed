#include "screens/home/home_screen.h"

#include "navigation/navigator.h"
#include "screens/routes.h"
#include "components/app_bar.h"
#include "components/bottom_nav_bar.h"
#include "components/icon_button.h"
#include "models/setup_status.h"
#include "components/notification_bell.h"
#include "components/notifications_sheet.h"
#include "providers/home_landing_provider.h"
#include "providers/offline_provider.h"
#include "providers/provider_watch.h"
#include "providers/tab_index_provider.h"
#include "providers/version_gate_provider.h"
#include "screens/force_update/force_update_screen.h"
#include "screens/home/danger_menu_row.h"
#include "screens/home/home_commands.h"
#include "screens/home/home_tabs.h"
#include "screens/home/offline_bar.h"
#include "providers/session_services.h"
#include "services/desktop_notification_service.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QMenu>
#include <QEvent>
#include <QWidgetAction>
#include <QPainter>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace quorvane {

namespace {

// Calls `painted` once, when the watched widget receives its first paint.
class PaintWatch final : public QObject
{
public:
    PaintWatch(QWidget *watched, std::function<void()> painted)
        : QObject(watched)
        , m_painted(std::move(painted))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_painted) {
            watched->removeEventFilter(this);
            auto painted = std::move(m_painted);
            m_painted = nullptr;
            deleteLater();
            painted();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_painted;
};

void retireAfterPaint(QWidget *shown, QWidget *retired)
{
    // Taking the old tab apart costs about as much as building the new one:
    // it waits until the new tab's first frame is on screen. Deleted later in
    // any case, as the tab may have asked for this switch from one of its own
    // handlers.
    auto *watch = new PaintWatch(shown, [retired = QPointer<QWidget>(retired)] {
        if (retired)
            QTimer::singleShot(0, retired, [retired] {
                if (retired)
                    retired->deleteLater();
            });
    });
    QObject::connect(retired, &QObject::destroyed, watch, &QObject::deleteLater);
}

} // namespace

HomeScreen::HomeScreen(HomeLoaders loaders, QWidget *parent)
    : Screen(parent)
    , m_loaders(std::move(loaders))
    , m_commands(new HomeCommands(this))
    , m_pages(new QStackedLayout(this))
    , m_content(new QWidget(this))
    , m_appBar(new AppBar(QString(), m_content))
    , m_offlineBar(new OfflineBar(m_content))
    , m_bodyLayout(new QVBoxLayout)
    , m_tabBar(new BottomNavBar(m_content))
    , m_refreshTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("homeScreen"));
    m_content->setObjectName(QStringLiteral("homeContent"));
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_appBar);
    column->addWidget(m_offlineBar);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_bodyLayout, 1);
    column->addWidget(m_tabBar);
    m_pages->addWidget(m_content);

    for (const HomeTab &tab : homeTabs())
        m_tabBar->addItem(QString::fromLatin1(tab.label), QString::fromLatin1(tab.outlinedIcon),
                          QString::fromLatin1(tab.filledIcon));
    connect(m_tabBar, &BottomNavBar::itemClicked, this,
            [](int index) {
                // The user's own choice: a landing a notification asked for is off.
                Registry::instance().read(homeLandingProvider).set(ToastSpot::none);
                Registry::instance().read(tabIndexProvider).set(index);
            });
    buildAppBarActions();

    // The start, in order.
    installHooks();
    QTimer::singleShot(0, this, &HomeScreen::loadAllData);
    setupPushNotifications();
    QTimer::singleShot(m_loaders.updateCheckDelay, this, [this] {
        if (isShown() && m_loaders.checkForUpdate)
            m_loaders.checkForUpdate(QPointer<QObject>(this));
    });
    m_refreshTimer->setObjectName(QStringLiteral("notificationRefreshTimer"));
    m_refreshTimer->setInterval(m_loaders.notificationRefreshInterval);
    connect(m_refreshTimer, &QTimer::timeout, this, &HomeScreen::refreshNotifications);
    m_refreshTimer->start();

    // Drawing.
    watch(tabIndexProvider, this, [this] { onTabIndexChanged(); });
    watch(versionGateProvider, this, [this] { onGateChanged(); });
    watch(authProvider, this, [this] { onAuthChanged(); });
    watch(offlineProvider, this, [this] { m_offlineBar->display(Registry::instance().read(offlineProvider).state()); });
    m_offlineBar->display(Registry::instance().read(offlineProvider).state());
    if (m_loaders.watchAdminReplies)
        m_loaders.watchAdminReplies(this, [this] { updateSupportBadge(); });
    m_authStatus = Registry::instance().read(authProvider).state().status;
    onTabIndexChanged();
    updateSupportBadge();
    onGateChanged();
}

HomeScreen::~HomeScreen() = default;

QString HomeScreen::getTitle(int tabIndex)
{
    if (tabIndex < 0 || tabIndex >= tabCount)
        return QStringLiteral("Quorvane");
    return QString::fromLatin1(homeTabs()[tabIndex].label);
}

void HomeScreen::installHooks()
{
    // Each later home screen replaces these; once this one is gone they do nothing.
    QPointer<HomeScreen> self(this);
    setSessionHooks(
        [self] {
            if (self && self->isShown())
                self->signOut();
        },
        [self](const QString &version) {
            if (self && self->isShown())
                Registry::instance().read(versionGateProvider).report(version);
        });
}

void HomeScreen::loadAllData()
{
    if (!isShown())
        return;
    // The holders already show what the cache kept; the bar says so until the
    // first answer. While the backend is out of reach everything is read
    // again from time to time, and at once when the network comes back.
    OfflineNotifier &offline = Registry::instance().read(offlineProvider);
    offline.startedFromCache();
    QPointer<HomeScreen> self(this);
    offline.setRetry([self] {
        if (!self || !self->isShown())
            return;
        for (const HomeLoaders::Loader &load : self->m_loaders.loadAll)
            load();
    });
    loadInTurn(QPointer<HomeScreen>(this), m_loaders);
}

QCoro::Task<void> HomeScreen::loadInTurn(QPointer<HomeScreen> self, HomeLoaders loaders)
{
    // The first loader fills the screen the start lands on, and its request
    // goes out alone: sent with the others, it waited for the backend to
    // serve them and for this thread to read their answers. The rest start
    // once it has its answer (or has failed); none of them is waited for,
    // each reports through its own state.
    if (!loaders.loadAll.empty()) {
        try {
            QCoro::Task<void> first = loaders.loadAll.front()();
            co_await std::move(first);
        } catch (...) {
            // The holder shows its own failure.
        }
        if (!self || !self->isShown())
            co_return;
        for (std::size_t i = 1; i < loaders.loadAll.size(); ++i)
            loaders.loadAll[i]();
    }
    checkSetupWizard(self, std::move(loaders));
}

QCoro::Task<void> HomeScreen::checkSetupWizard(QPointer<HomeScreen> self, HomeLoaders loaders)
{
    if (!loaders.setupStatus || !loaders.openSetupWizard)
        co_return;
    try {
        QCoro::Task<SetupStatus> reading = loaders.setupStatus();
        const SetupStatus status = co_await std::move(reading);
        // Only the literal false opens the wizard: absent, null, 0, "0" or "false" do not.
        if (!status.needsOnboarding() || !self || !self->isShown())
            co_return;
        QCoro::Task<std::optional<QString>> wizard = loaders.openSetupWizard(self.data(), status);
        const std::optional<QString> result = co_await std::move(wizard);
        if (!self || !self->isShown())
            co_return;
        if (result == u"wallet")
            Registry::instance().read(tabIndexProvider).set(walletTabIndex);
        for (const HomeLoaders::Loader &refresh : loaders.afterSetupWizard)
            refresh();
    } catch (...) {
        // The check fails silently: no message, no retry until the next start.
    }
}

void HomeScreen::setupPushNotifications()
{
    QPointer<HomeScreen> self(this);
    const auto destinationFor = m_loaders.toastDestination;
    DesktopNotificationService &service = DesktopNotificationService::instance();
    service.onNotificationTap = [self, destinationFor](const ToastClick &click) {
        if (destinationFor && self && self->isShown())
            self->goTo(destinationFor(click.target));
    };
    // What the poller has just announced shows in the bell (and the tray) at
    // once, not at the list's next refresh.
    connect(&service, &DesktopNotificationService::notificationsArrived, this, &HomeScreen::refreshNotifications);
    if (m_loaders.startPolling)
        m_loaders.startPolling();
}

void HomeScreen::goTo(const ToastDestination &destination)
{
    // While the forced-update screen stands in, there is nowhere to go.
    if (m_forceUpdate)
        return;
    // The home screen comes back to the top: a page opened above it (a
    // client, a ticket, the account) gives way, one that refuses (the setup
    // wizard) stays.
    if (Navigator *navigator = Navigator::of(this)) {
        while (navigator->top() != this) {
            if (!navigator->maybePop())
                return;
        }
    }
    // The tab serves the landing once it is there; asked for before the tab
    // is selected, a tab built for the selection finds it at once.
    if (destination.spot == ToastSpot::walletAmount || destination.spot == ToastSpot::clientsSearch)
        Registry::instance().read(homeLandingProvider).set(destination.spot);
    if (destination.tab)
        Registry::instance().read(tabIndexProvider).set(*destination.tab);
    if (destination.spot == ToastSpot::sheet)
        showNotificationsSheet(this, destination.highlight);
}

void HomeScreen::refreshNotifications()
{
    if (!isShown())
        return;
    for (const HomeLoaders::Loader &refresh : m_loaders.notificationRefresh)
        refresh();
}

void HomeScreen::buildAppBarActions()
{
    auto *search = new IconButton(QStringLiteral("search"), QStringLiteral("Find anything (Ctrl+K)"), m_appBar);
    search->setObjectName(QStringLiteral("homeSearchButton"));
    connect(search, &IconButton::clicked, m_commands, &HomeCommands::openPalette);
    m_appBar->addAction(search);
    m_appBar->addAction(new NotificationBell);
    auto *menuButton = new IconButton(QStringLiteral("more_vert"), QStringLiteral("Menu"), m_appBar);
    menuButton->setObjectName(QStringLiteral("homeMenuButton"));
    connect(menuButton, &IconButton::clicked, this, &HomeScreen::openMenu);
    m_appBar->addAction(menuButton);
}

void HomeScreen::openMenu()
{
    if (m_menu)
        return;
    const AppTheme theme = AppTheme::darkTheme();
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("homeMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [menu](const QString &icon, const QColor &color, const QString &text, const QString &value) {
        QAction *action = menu->addAction(materialIcon(icon, color, 20), text);
        action->setData(value);
        return action;
    };
    add(QStringLiteral("person_outline"), theme.onColor, QStringLiteral("Account"), QStringLiteral("account"));
    add(QStringLiteral("lock"), theme.onColor, QStringLiteral("Change Password"), QStringLiteral("change_password"));
    // "Logout" is the one red entry; a plain menu item cannot take its own text colour.
    auto *logout = new QWidgetAction(menu);
    logout->setObjectName(QStringLiteral("logoutAction"));
    logout->setText(QStringLiteral("Logout"));
    logout->setData(QStringLiteral("logout"));
    logout->setDefaultWidget(new DangerMenuRow(QStringLiteral("logout"), QStringLiteral("Logout"), logout, menu));
    menu->addAction(logout);
    connect(menu, &QMenu::triggered, this, [this](QAction *action) { onMenuChosen(action->data().toString()); });
    m_menu = menu;
    QWidget *anchor = m_appBar;
    if (auto *button = m_appBar->findChild<IconButton *>(QStringLiteral("homeMenuButton")))
        anchor = button;
    const QPoint at = anchor->mapToGlobal(QPoint(anchor->width() - menu->sizeHint().width(), anchor->height()));
    menu->popup(at);
}

void HomeScreen::onMenuChosen(const QString &value)
{
    Navigator *navigator = Navigator::of(this);
    if (value == u"account") {
        if (navigator)
            navigator->push(createAccountSettingsScreen());
    } else if (value == u"change_password") {
        if (navigator)
            navigator->push(createChangePasswordScreen());
    } else if (value == u"logout") {
        signOut();
    }
}

void HomeScreen::signOut()
{
    // However many requests report the expiry, one sign-out is enough.
    if (m_signingOut)
        return;
    m_signingOut = true;
    Registry::instance().read(authProvider).logout();
}

void HomeScreen::onTabIndexChanged()
{
    const int index = Registry::instance().read(tabIndexProvider).value();
    m_appBar->setTitle(getTitle(index));
    if (index >= 0 && index < tabCount)
        m_tabBar->setCurrentIndex(index);
    if (index != m_tabIndex)
        showTab(index);
}

void HomeScreen::showTab(int index)
{
    // A tab still waiting for its successor's first paint goes now: at most
    // one hidden tab is kept.
    if (m_retiredTab)
        m_retiredTab->deleteLater();
    m_retiredTab = m_tab;
    if (m_tab) {
        m_bodyLayout->removeWidget(m_tab);
        m_tab->hide();
    }
    m_tabIndex = index;
    m_tab = createTab(index);
    m_bodyLayout->addWidget(m_tab);
    if (m_retiredTab)
        retireAfterPaint(m_tab, m_retiredTab);
}

QWidget *HomeScreen::createTab(int index)
{
    if (index < 0 || index >= tabCount)
        return new QWidget(m_content);
    return homeTabs()[index].create(m_loaders, m_content);
}

void HomeScreen::updateSupportBadge()
{
    const int count = m_loaders.adminReplyCount ? m_loaders.adminReplyCount() : 0;
    m_tabBar->setBadgeCount(supportTabIndex, count);
}

void HomeScreen::onGateChanged()
{
    const bool required = Registry::instance().read(versionGateProvider).state().updateRequired;
    if (required && !m_forceUpdate) {
        m_forceUpdate = new ForceUpdateScreen(this);
        m_pages->addWidget(m_forceUpdate);
        m_pages->setCurrentWidget(m_forceUpdate);
    } else if (!required && m_forceUpdate) {
        m_pages->setCurrentWidget(m_content);
        m_pages->removeWidget(m_forceUpdate);
        m_forceUpdate->hide();
        m_forceUpdate->deleteLater();
        m_forceUpdate = nullptr;
    }
}

void HomeScreen::onAuthChanged()
{
    const AuthStatus status = Registry::instance().read(authProvider).state().status;
    const bool changed = status != m_authStatus;
    m_authStatus = status;
    if (status != AuthStatus::unauthenticated) {
        m_signingOut = false;
        return;
    }
    // While the forced-update screen stands in, a sign-out does not leave it.
    if (!changed || m_leaving || m_forceUpdate)
        return;
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    m_leaving = true;
    m_refreshTimer->stop();
    navigator->pushAndRemoveAll(createLoginScreen());
}

bool HomeScreen::allowsBack() const
{
    return !m_forceUpdate;
}

void HomeScreen::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    // Once the home screen stands in its navigator, the shortcuts go there.
    if (Navigator *navigator = Navigator::of(this))
        m_commands->attach(navigator);
    else
        m_commands->attach(this);
}

bool HomeScreen::commandsAvailable() const
{
    if (!isShown() || m_forceUpdate)
        return false;
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return true;
    const QList<QWidget *> screens = navigator->screens();
    const qsizetype at = screens.indexOf(const_cast<HomeScreen *>(this));
    if (at < 0)
        return false;
    for (qsizetype i = at + 1; i < screens.size(); ++i) {
        auto *screen = qobject_cast<Screen *>(screens.at(i));
        if (screen && !screen->allowsBack())
            return false;
    }
    return true;
}

bool HomeScreen::goToTab(int index)
{
    if (!commandsAvailable() || index < 0 || index >= tabCount)
        return false;
    if (Navigator *navigator = Navigator::of(this)) {
        while (navigator->top() && navigator->top() != this && navigator->depth() > 1)
            navigator->pop();
    }
    Registry::instance().read(tabIndexProvider).set(index);
    return true;
}

} // namespace quorvane
