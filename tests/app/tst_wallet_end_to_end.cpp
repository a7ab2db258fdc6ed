// The wallet against the in-process sandbox: a top-up of $25 from the tab
// opens the checkout address in a headless Chromium, which pays on the
// sandbox's page; "Refresh Balance" then shows the balance $25.00 higher and
// the new transaction. A sandbox that refuses top-ups shows the wait text.
#include "app/main_window.h"
#include "navigation/navigator.h"
#include "app/quorvane_app.h"
#include "components/animated_count.h"
#include "components/button_base.h"
#include "components/dialog.h"
#include "components/main_button.h"
#include "components/message_bar.h"
#include "components/themed_list_view.h"
#include "fakes/fake_app_info.h"
#include "fakes/fake_credential_store.h"
#include "fakes/fake_desktop_notifier.h"
#include "fakes/fake_launch_at_login.h"
#include "fakes/fake_preferences_store.h"
#include "fakes/fake_tray_icon.h"
#include "fakes/fake_url_opener.h"
#include "fakes/process_lifetime.h"
#include "models/money.h"
#include "providers/registry.h"
#include "providers/session_services.h"
#include "providers/tab_index_provider.h"
#include "providers/wallet_provider.h"
#include "sandbox/server/sandbox_server.h"
#include "screens/wallet/top_up_chip.h"
#include "screens/wallet/wallet_list_model.h"
#include "screens/wallet/wallet_tab.h"
#include "services/api_service.h"
#include "services/auth_service.h"
#include "services/desktop_notification_service.h"
#include "services/session_storage.h"
#include "support/headless_chromium_browser.h"
#include "support/test_helpers.h"

#include <QTest>
#include <QUrlQuery>

using namespace quorvane;
using namespace quorvane::testing;

class TestWalletEndToEnd : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<sandbox::SandboxServer> m_server;
    FakeTrayIcon m_tray;
    FakeDesktopNotifier m_notifier;
    FakeLaunchAtLogin m_launchAtLogin;
    FakeAppInfo m_appInfo;
    FakeCredentialStore *m_credentials = nullptr;
    FakePreferencesStore *m_preferences = nullptr;

    void startSandbox(bool topUpFails)
    {
        sandbox::SandboxOptions options;
        options.port = 0;
        options.quiet = true;
        options.topUpFails = topUpFails;
        m_server = std::make_unique<sandbox::SandboxServer>(options);
        QVERIFY(m_server->start());
        const QByteArray base = m_server->baseUrl().toString().toUtf8();
        qputenv("QUORVANE_PANEL_BASE_URL", base);
        qputenv("QUORVANE_SITE_BASE_URL", base);
        const AuthService auth(SessionStorage(*m_credentials, *m_preferences));
        QVERIFY(testing::await(auth.login(QStringLiteral("demo@quorvane.test"), QStringLiteral("demo1234"))).success);
    }

    PlatformServices platform(UrlOpener *opener)
    {
        PlatformServices s;
        s.credentials = m_credentials;
        s.preferences = m_preferences;
        s.trayIcon = &m_tray;
        s.desktopNotifier = &m_notifier;
        s.launchAtLogin = &m_launchAtLogin;
        s.appInfo = &m_appInfo;
        s.urlOpener = opener;
        return s;
    }

    // Starts the application signed in and opens the wallet tab.
    WalletTab *openWallet(QuorvaneApp &app)
    {
        testing::await(app.start());
        Navigator *navigator = app.window()->navigator();
        if (!QTest::qWaitFor([&] { return navigator->top() && navigator->top()->objectName() == u"homeScreen"; }, 20000))
            return nullptr;
        Registry::instance().read(tabIndexProvider).set(3);
        WalletTab *tab = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            tab = navigator->top()->findChild<WalletTab *>();
            return tab && tab->head() && Registry::instance().read(walletProvider).state().status == LoadingStatus::loaded;
        }, 20000);
        return shown ? tab : nullptr;
    }

    qint64 backendBalanceCents()
    {
        const ApiService api = apiServiceFor(Registry::instance().platform());
        const nlohmann::json data = testing::await(api.getWalletData());
        return money::toCents(WalletRead::fromData(data).mainBalance).value_or(-1);
    }

    static void startTopUp(WalletTab *tab, int dollars)
    {
        QTest::mouseClick(tab->findChild<TopUpChip *>(QStringLiteral("chip%1").arg(dollars)), Qt::LeftButton);
        auto *button = tab->findChild<MainButton *>(QStringLiteral("topUpButton"));
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }

private Q_SLOTS:
    void init()
    {
        Registry::reset();
        ApiService::resetHooks();
        DesktopNotificationService::reset();
        m_credentials = &forProcessLifetime<FakeCredentialStore>();
        m_preferences = &forProcessLifetime<FakePreferencesStore>();
    }

    void cleanup()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Registry::reset();
        ApiService::resetHooks();
        DesktopNotificationService::reset();
        m_server.reset();
    }

    void topUpPaidInChromiumShowsAfterRefresh()
    {
        if (HeadlessChromiumBrowser::executable().isEmpty())
            QSKIP("chromium is not installed (scripts/install-deps.sh installs it)");
        startSandbox(false);
        // The checkout page pays by itself when opened with autopay=1: a
        // headless browser cannot click "Pay".
        HeadlessChromiumBrowser browser(QStringLiteral("1"), QStringLiteral("autopay"));
        QuorvaneApp app(platform(&browser));
        WalletTab *tab = openWallet(app);
        QVERIFY(tab);
        const WalletState before = Registry::instance().read(walletProvider).state();
        const qint64 beforeCents = *money::toCents(before.mainBalance);
        QVERIFY(!before.transactions.isEmpty());

        startTopUp(tab, 25);
        QTRY_VERIFY_WITH_TIMEOUT(app.window()->findChild<Dialog *>(QStringLiteral("completePaymentDialog")), 20000);
        const QUrlQuery query(browser.opened());
        QCOMPARE(query.queryItemValue(QStringLiteral("amount")), QStringLiteral("25.00"));
        QVERIFY(!query.queryItemValue(QStringLiteral("client_secret")).isEmpty());
        QVERIFY(!query.queryItemValue(QStringLiteral("qv_token")).isEmpty());

        // Nothing changes in the app until the user refreshes.
        const bool paid = QTest::qWaitFor([&] { return backendBalanceCents() == beforeCents + 2500; }, 60000);
        browser.stop();
        QVERIFY2(paid, browser.output().right(2000).constData());
        QCOMPARE(money::toCents(Registry::instance().read(walletProvider).state().mainBalance), beforeCents);

        auto *dialog = app.window()->findChild<Dialog *>(QStringLiteral("completePaymentDialog"));
        ButtonBase *refresh = nullptr;
        for (ButtonBase *button : dialog->findChildren<ButtonBase *>()) {
            if (button->text() == u"Refresh Balance")
                refresh = button;
        }
        QVERIFY(refresh);
        QTest::mouseClick(refresh, Qt::LeftButton);
        const QString expected = QStringLiteral("$") + money::formatCents(beforeCents + 2500);
        QTRY_COMPARE_WITH_TIMEOUT(tab->findChild<AnimatedCount *>(QStringLiteral("mainBalance"))->text(), expected, 20000);
        const QModelIndex newest = tab->list()->model()->index(1, 0);
        QVERIFY(newest.data().toString().startsWith(QStringLiteral("Wallet top-up")));
        QCOMPARE(newest.data(WalletListModel::AmountTextRole).toString(), QStringLiteral("+$25.00"));
        QCOMPARE(newest.data(WalletListModel::BalanceTextRole).toString(), expected);
        QCOMPARE(tab->list()->model()->rowCount(), 1 + before.transactions.size() + 1);
        app.quit();
    }

    void refusedTopUpShowsTheWaitText()
    {
        startSandbox(true);
        FakeUrlOpener opener;
        QuorvaneApp app(platform(&opener));
        WalletTab *tab = openWallet(app);
        QVERIFY(tab);
        startTopUp(tab, 50);
        QTRY_VERIFY_WITH_TIMEOUT(MessageBar::current(app.window()), 20000);
        QCOMPARE(MessageBar::current(app.window())->text(),
                 QStringLiteral("Too many failed attempts. Please wait 30 minutes and try again."));
        QVERIFY(opener.opened().isEmpty());
        QVERIFY(!Registry::instance().read(walletProvider).state().isToppingUp);
        app.quit();
    }
};

QTEST_MAIN(TestWalletEndToEnd)
#include "tst_wallet_end_to_end.moc"
