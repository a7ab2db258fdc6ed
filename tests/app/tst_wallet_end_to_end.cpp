// The wallet against the in-process sandbox: a top-up of $25 from the tab
// opens the checkout address in a headless Chromium, which pays on the
// sandbox's page; "Refresh Balance" then shows the balance $25.00 higher and
// the new transaction. A sandbox that refuses top-ups shows the wait text.
#include "components/animated_count.h"
#include "components/button_base.h"
#include "components/dialog.h"
#include "components/main_button.h"
#include "components/message_bar.h"
#include "components/themed_list_view.h"
#include "fakes/fake_url_opener.h"
#include "models/money.h"
#include "providers/tab_index_provider.h"
#include "providers/wallet_provider.h"
#include "screens/wallet/top_up_chip.h"
#include "screens/wallet/wallet_list_model.h"
#include "screens/wallet/wallet_tab.h"
#include "support/end_to_end_fixture.h"
#include "support/headless_chromium_browser.h"

#include <QTest>
#include <QUrlQuery>

using namespace quorvane;
using namespace quorvane::testing;

class TestWalletEndToEnd : public QObject
{
    Q_OBJECT

private:
    // Each test function starts its own sandbox with its own options through startSandbox, and
    // cleanup stops it after every test function.
    EndToEndFixture m_e2e;

    // If a QVERIFY here fails, it returns only from this helper. The test is still marked failed,
    // but the caller goes on to its next line.
    void startSandbox(bool topUpFails)
    {
        sandbox::SandboxOptions options;
        options.topUpFails = topUpFails;
        QVERIFY(m_e2e.start(options));
        QVERIFY(m_e2e.signIn());
    }

    // The fixture's services are copied with only the URL opener replaced. The opener is not owned
    // by the copy, so it must outlive the app built on it.
    PlatformServices platform(UrlOpener *opener)
    {
        PlatformServices s = m_e2e.platform();
        s.urlOpener = opener;
        return s;
    }

    // Starts the application signed in and opens the wallet tab.
    static WalletTab *openWallet(QuorvaneApp &app)
    {
        // The wallet tab is opened by setting the tab index provider directly, without clicking
        // the bar. The helper then waits up to 20 s until the tab, its head and a loaded wallet
        // state all exist, and returns null on timeout.
        HomeScreen *home = EndToEndFixture::startHome(app);
        if (!home)
            return nullptr;
        Registry::instance().read(tabIndexProvider).set(walletTabIndex);
        WalletTab *tab = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            tab = home->findChild<WalletTab *>();
            return tab && tab->head() && Registry::instance().read(walletProvider).state().status == LoadingStatus::loaded;
        }, 20000);
        return shown ? tab : nullptr;
    }

    // A separate ApiService reads the balance straight from the backend, bypassing the app's
    // wallet state. This lets the test see that the payment landed while the app still shows the
    // old figure.
    qint64 backendBalanceCents()
    {
        const ApiService api = m_e2e.api();
        const WalletData data = testing::await(api.getWalletData());
        return data.mainBalanceCents;
    }

    static void startTopUp(WalletTab *tab, int dollars)
    {
        // The chip is found by an object name built from the amount, for example "chip25". The
        // button must be enabled once a chip is chosen.
        QTest::mouseClick(tab->findChild<TopUpChip *>(QStringLiteral("chip%1").arg(dollars)), Qt::LeftButton);
        auto *button = tab->findChild<MainButton *>(QStringLiteral("topUpButton"));
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }

private Q_SLOTS:
    void cleanup() { m_e2e.stop(); }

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
        const qint64 beforeCents = before.mainBalanceCents;
        // At least one existing transaction is required, so that the row count check at the end
        // measures an addition to a non-empty list.
        QVERIFY(!before.transactions.isEmpty());

        startTopUp(tab, 25);
        QTRY_VERIFY_WITH_TIMEOUT(app.window()->findChild<Dialog *>(QStringLiteral("completePaymentDialog")), 20000);
        // The query is read from the URL the browser was given, and the amount in it is expected
        // with two decimals.
        const QUrlQuery query(browser.opened());
        QCOMPARE(query.queryItemValue(QStringLiteral("amount")), QStringLiteral("25.00"));
        QVERIFY(!query.queryItemValue(QStringLiteral("client_secret")).isEmpty());
        QVERIFY(!query.queryItemValue(QStringLiteral("qv_token")).isEmpty());

        // Nothing changes in the app until the user refreshes.
        const bool paid = QTest::qWaitFor([&] { return backendBalanceCents() == beforeCents + 2500; }, 60000);
        browser.stop();
        QVERIFY2(paid, browser.output().right(2000).constData());
        QCOMPARE(Registry::instance().read(walletProvider).state().mainBalanceCents, beforeCents);

        auto *dialog = app.window()->findChild<Dialog *>(QStringLiteral("completePaymentDialog"));
        ButtonBase *refresh = nullptr;
        // The refresh button is found by its visible text; if several buttons match, the last one
        // found is kept.
        for (ButtonBase *button : dialog->findChildren<ButtonBase *>()) {
            if (button->text() == u"Refresh Balance")
                refresh = button;
        }
        QVERIFY(refresh);
        QTest::mouseClick(refresh, Qt::LeftButton);
        const QString expected = QStringLiteral("$") + money::formatCents(beforeCents + 2500);
        QTRY_COMPARE_WITH_TIMEOUT(tab->findChild<AnimatedCount *>(QStringLiteral("mainBalance"))->text(), expected, 20000);
        // The expected count is one row beyond the transactions, plus the new one, and the newest
        // transaction is read at row 1. Its amount and its running balance must both match the $25
        // top-up.
        const QModelIndex newest = tab->list()->model()->index(1, 0);
        QVERIFY(newest.data().toString().startsWith(QStringLiteral("Wallet top-up")));
        QCOMPARE(newest.data(WalletListModel::AmountTextRole).toString(), QStringLiteral("+$25.00"));
        QCOMPARE(newest.data(WalletListModel::BalanceTextRole).toString(), expected);
        QCOMPARE(tab->list()->model()->rowCount(), 1 + before.transactions.size() + 1);
        app.quit();
    }

    void refusedTopUpShowsTheWaitText()
    {
        // This sandbox refuses top-ups. The fake opener records any URL so the test can prove that
        // none was opened.
        startSandbox(true);
        FakeUrlOpener opener;
        QuorvaneApp app(platform(&opener));
        WalletTab *tab = openWallet(app);
        QVERIFY(tab);
        startTopUp(tab, 50);
        QTRY_VERIFY_WITH_TIMEOUT(MessageBar::current(app.window()), 20000);
        // The refusal reaches the user only as this wait text. No checkout address is opened, and
        // the topping-up flag is cleared again.
        QCOMPARE(MessageBar::current(app.window())->text(),
                 QStringLiteral("Too many failed attempts. Please wait 30 minutes and try again."));
        QVERIFY(opener.opened().isEmpty());
        QVERIFY(!Registry::instance().read(walletProvider).state().isToppingUp);
        app.quit();
    }
};

QTEST_MAIN(TestWalletEndToEnd)
#include "tst_wallet_end_to_end.moc"
