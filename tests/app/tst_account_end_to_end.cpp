// The account page against the in-process sandbox: opened from the home
// menu, two-factor switched on really makes the next sign-in ask for the code,
// and a saved auto top-up is what the wallet answer carries afterwards.
#include "app/main_window.h"
#include "navigation/navigator.h"
#include "app/quorvane_app.h"
#include "components/main_button.h"
#include "components/message_bar.h"
#include "components/text_field.h"
#include "components/toggle_switch.h"
#include "fakes/fake_app_info.h"
#include "fakes/fake_clipboard.h"
#include "fakes/fake_credential_store.h"
#include "fakes/fake_desktop_notifier.h"
#include "fakes/fake_launch_at_login.h"
#include "fakes/fake_preferences_store.h"
#include "fakes/fake_tray_icon.h"
#include "fakes/fake_url_opener.h"
#include "fakes/process_lifetime.h"
#include "providers/registry.h"
#include "providers/session_services.h"
#include "providers/tab_index_provider.h"
#include "providers/wallet_provider.h"
#include "sandbox/sandbox_client.h"
#include "sandbox/server/sandbox_server.h"
#include "screens/account/account_settings_screen.h"
#include "screens/account/action_row.h"
#include "screens/account/auto_topup_sheet.h"
#include "screens/account/info_row.h"
#include "screens/account/toggle_row.h"
#include "screens/home/home_screen.h"
#include "services/api_service.h"
#include "services/auth_service.h"
#include "services/desktop_notification_service.h"
#include "services/session_storage.h"
#include "support/test_helpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

const QString kEmail = QStringLiteral("demo@quorvane.test");
const QString kPassword = QStringLiteral("demo1234");

double number(const nlohmann::json &value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>()).toDouble();
    return -1;
}

} // namespace

class TestAccountEndToEnd : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<sandbox::SandboxServer> m_server;
    std::unique_ptr<sandbox::SandboxClient> m_client;
    FakeTrayIcon m_tray;
    FakeDesktopNotifier m_notifier;
    FakeLaunchAtLogin m_launchAtLogin;
    FakeAppInfo m_appInfo;
    FakeUrlOpener m_opener;
    FakeClipboard m_clipboard;
    FakeCredentialStore *m_credentials = nullptr;
    FakePreferencesStore *m_preferences = nullptr;

    PlatformServices platform()
    {
        PlatformServices s;
        s.credentials = m_credentials;
        s.preferences = m_preferences;
        s.trayIcon = &m_tray;
        s.desktopNotifier = &m_notifier;
        s.launchAtLogin = &m_launchAtLogin;
        s.appInfo = &m_appInfo;
        s.urlOpener = &m_opener;
        s.clipboard = &m_clipboard;
        return s;
    }

    void signIn()
    {
        const AuthService auth(SessionStorage(*m_credentials, *m_preferences));
        const AuthResult result = testing::await(auth.login(kEmail, kPassword));
        QVERIFY(result.success);
    }

    // Opens the page through the home screen's menu, as a user does.
    AccountSettingsScreen *openAccount(QuorvaneApp &app)
    {
        Navigator *navigator = app.window()->navigator();
        [navigator] { QTRY_COMPARE(navigator->top()->objectName(), QStringLiteral("homeScreen")); }();
        auto *home = qobject_cast<HomeScreen *>(navigator->top());
        if (!home)
            return nullptr;
        home->openMenu();
        for (QAction *action : home->menu()->actions()) {
            if (action->data().toString() == u"account")
                action->trigger();
        }
        auto *screen = qobject_cast<AccountSettingsScreen *>(navigator->top());
        if (screen)
            [screen] { QTRY_VERIFY(screen->state().confirmed); }();
        return screen;
    }

    static void press(QWidget *row, Qt::Key key)
    {
        row->setFocus(Qt::TabFocusReason);
        QTest::keyClick(row, key);
    }

private Q_SLOTS:
    void init()
    {
        Registry::reset();
        ApiService::resetHooks();
        DesktopNotificationService::reset();
        sandbox::SandboxOptions options;
        options.port = 0;
        options.quiet = true;
        m_server = std::make_unique<sandbox::SandboxServer>(options);
        QVERIFY(m_server->start());
        const QByteArray base = m_server->baseUrl().toString().toUtf8();
        qputenv("QUORVANE_PANEL_BASE_URL", base);
        qputenv("QUORVANE_SITE_BASE_URL", base);
        m_client = std::make_unique<sandbox::SandboxClient>(m_server->baseUrl());
        m_credentials = &forProcessLifetime<FakeCredentialStore>();
        m_preferences = &forProcessLifetime<FakePreferencesStore>();
    }

    void cleanup()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Registry::reset();
        ApiService::resetHooks();
        DesktopNotificationService::reset();
        m_client.reset();
        m_server.reset();
    }

    void twoFactorOnMakesTheNextSignInAskForTheCode()
    {
        signIn();
        QuorvaneApp app(platform());
        testing::await(app.start());
        AccountSettingsScreen *screen = openAccount(app);
        QVERIFY(screen);
        QCOMPARE(screen->findChild<InfoRow *>(QStringLiteral("activeSignInsRow"))->value(), QStringLiteral("1 device"));

        auto *twoFactor = screen->findChild<ToggleRow *>(QStringLiteral("twoFactorRow"));
        QVERIFY(!twoFactor->isChecked());
        press(twoFactor, Qt::Key_Space);
        QTRY_VERIFY(twoFactor->isChecked());
        QTRY_VERIFY(MessageBar::current(app.window()));
        QCOMPARE(MessageBar::current(app.window())->text(), QStringLiteral("Two-factor authentication enabled"));

        press(screen->findChild<ActionRow *>(QStringLiteral("signOutRow")), Qt::Key_Return);
        Navigator *navigator = app.window()->navigator();
        QTRY_COMPARE(navigator->top()->objectName(), QStringLiteral("loginScreen"));
        QCOMPARE(navigator->depth(), 1);

        QWidget *login = navigator->top();
        login->findChild<TextField *>(QStringLiteral("emailField"))->setText(kEmail);
        login->findChild<TextField *>(QStringLiteral("passwordField"))->setText(kPassword);
        QTest::mouseClick(login->findChild<MainButton *>(QStringLiteral("signInButton")), Qt::LeftButton);
        QTRY_COMPARE(navigator->top()->objectName(), QStringLiteral("twoFactorScreen"));
        app.quit();
    }

    void savedAutoTopupIsWhatTheWalletAnswerCarries()
    {
        signIn();
        QuorvaneApp app(platform());
        testing::await(app.start());
        AccountSettingsScreen *screen = openAccount(app);
        QVERIFY(screen);
        auto *row = screen->findChild<ActionRow *>(QStringLiteral("autoTopupRow"));
        press(row, Qt::Key_Return);
        auto *sheet = app.window()->findChild<AutoTopupSheet *>();
        QVERIFY(sheet);
        if (!sheet->enabledSwitch()->isChecked())
            QTest::keyClick(sheet->enabledSwitch(), Qt::Key_Space);
        for (auto [field, text] : {std::pair{sheet->thresholdField(), QStringLiteral("30")},
                                   std::pair{sheet->amountField(), QStringLiteral("75")}}) {
            field->lineEdit()->selectAll();
            QTest::keyClicks(field->lineEdit(), text);
        }
        QTest::keyClick(sheet->amountField()->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(row->subtitle(), QStringLiteral("Add $75.00 when balance drops below $30.00"));
        QVERIFY(MessageBar::current(app.window()));
        QCOMPARE(MessageBar::current(app.window())->text(), QStringLiteral("Auto top-up updated"));

        const ApiService api = apiServiceFor(Registry::instance().platform());
        const nlohmann::json wallet = testing::await(api.getWalletData());
        const nlohmann::json &autoTopup = wallet.contains("auto_topup") ? wallet["auto_topup"] : wallet["auto_top_up"];
        QCOMPARE(autoTopup.value("enabled", std::string()), std::string("1"));
        QCOMPARE(number(autoTopup["threshold"]), 30.0);
        QCOMPARE(number(autoTopup["amount"]), 75.0);

        // Back on the home screen, the Wallet tab's status row shows it after a refresh.
        Navigator *navigator = app.window()->navigator();
        navigator->pop();
        QTRY_COMPARE(navigator->top()->objectName(), QStringLiteral("homeScreen"));
        Registry::instance().read(tabIndexProvider).set(walletTabIndex);
        testing::await(Registry::instance().read(walletProvider).refresh());
        auto *home = qobject_cast<HomeScreen *>(navigator->top());
        QTRY_VERIFY(home->currentTab()->findChild<QLabel *>(QStringLiteral("autoTopupStatus")));
        QTRY_COMPARE(home->currentTab()->findChild<QLabel *>(QStringLiteral("autoTopupStatus"))->text(),
                     QStringLiteral("Enabled \u00b7 Threshold: $30"));
        app.quit();
    }

    // The fault switch makes the account read fail: the page stands, says so,
    // and keeps the rows that would send made-up values disabled.
    void failingAccountReadKeepsTheRowsDisabled()
    {
        signIn();
        const auto answer = m_client->admin("POST", QStringLiteral("/__sandbox/faults"), m_server->adminKey(),
                                            {{"action", "get_account"}, {"kind", "refuse"}, {"message", "Account service down"}, {"count", 1}});
        QCOMPARE(answer.status, 200);
        QuorvaneApp app(platform());
        testing::await(app.start());
        Navigator *navigator = app.window()->navigator();
        QTRY_COMPARE(navigator->top()->objectName(), QStringLiteral("homeScreen"));
        auto *home = qobject_cast<HomeScreen *>(navigator->top());
        home->openMenu();
        for (QAction *action : home->menu()->actions()) {
            if (action->data().toString() == u"account")
                action->trigger();
        }
        auto *screen = qobject_cast<AccountSettingsScreen *>(navigator->top());
        QVERIFY(screen);
        QTRY_VERIFY(!screen->state().firstLoadRunning());
        QTRY_VERIFY(MessageBar::current(app.window()));
        QCOMPARE(MessageBar::current(app.window())->text(), QStringLiteral("Account service down"));
        QVERIFY(!screen->findChild<ToggleRow *>(QStringLiteral("twoFactorRow"))->isEnabled());
        QVERIFY(!screen->findChild<ActionRow *>(QStringLiteral("autoTopupRow"))->isEnabled());

        // The fault was one-shot: a refresh reads the account and the rows come alive.
        testing::await(screen->refresh());
        QTRY_VERIFY(screen->findChild<ToggleRow *>(QStringLiteral("twoFactorRow"))->isEnabled());
        app.quit();
    }
};

QTEST_MAIN(TestAccountEndToEnd)
#include "tst_account_end_to_end.moc"
