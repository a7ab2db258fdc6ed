// The account page against the in-process sandbox: opened from the home
// menu, two-factor switched on really makes the next sign-in ask for the code,
// and a saved auto top-up is what the wallet answer carries afterwards.
#include "components/main_button.h"
#include "components/message_bar.h"
#include "components/text_field.h"
#include "components/toggle_switch.h"
#include "providers/tab_index_provider.h"
#include "providers/wallet_provider.h"
#include "screens/account/account_settings_screen.h"
#include "screens/account/action_row.h"
#include "screens/account/auto_topup_sheet.h"
#include "screens/account/info_row.h"
#include "screens/account/toggle_row.h"
#include "support/end_to_end_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// Accepts a JSON number or a numeric string, so the checks pass whichever form the sandbox sends;
// any other value gives -1, which no expected amount equals.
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
    EndToEndFixture m_e2e;

    // Opens the menu as a user would, then triggers every action whose data is "account".
    static void chooseAccountInMenu(HomeScreen *home)
    {
        home->openMenu();
        for (QAction *action : home->menu()->actions()) {
            if (action->data().toString() == u"account")
                action->trigger();
        }
    }

    // Starts the application and opens the page through the home screen's
    // menu, as a user does.
    static AccountSettingsScreen *openAccount(QuorvaneApp &app)
    {
        HomeScreen *home = EndToEndFixture::startHome(app);
        if (!home)
            return nullptr;
        chooseAccountInMenu(home);
        // The page is read from the navigator's top right after the trigger; a failed cast yields
        // null, which the callers check.
        auto *screen = qobject_cast<AccountSettingsScreen *>(app.window()->navigator()->top());
        if (screen)
            [screen] { QTRY_VERIFY(screen->state().confirmed); }();
        return screen;
    }

    static void press(QWidget *row, Qt::Key key)
    {
        // Focus first, so the key event goes to the row's own key handling.
        row->setFocus(Qt::TabFocusReason);
        QTest::keyClick(row, key);
    }

private Q_SLOTS:
    // Each test gets a fresh sandbox, and cleanup stops it after every test, failed ones included.
    void init() { QVERIFY(m_e2e.start()); }
    void cleanup() { m_e2e.stop(); }

    void twoFactorOnMakesTheNextSignInAskForTheCode()
    {
        QVERIFY(m_e2e.signIn());
        QuorvaneApp app(m_e2e.platform());
        AccountSettingsScreen *screen = openAccount(app);
        QVERIFY(screen);
        // Exactly one device, the session made by signIn above.
        QCOMPARE(screen->findChild<InfoRow *>(QStringLiteral("activeSignInsRow"))->value(), QStringLiteral("1 device"));

        auto *twoFactor = screen->findChild<ToggleRow *>(QStringLiteral("twoFactorRow"));
        QVERIFY(!twoFactor->isChecked());
        // Space flips the toggle; both the switch state and the message bar change only after the
        // request answers, hence the QTRY waits.
        press(twoFactor, Qt::Key_Space);
        QTRY_VERIFY(twoFactor->isChecked());
        QTRY_VERIFY(MessageBar::current(app.window()));
        QCOMPARE(MessageBar::current(app.window())->text(), QStringLiteral("Two-factor authentication enabled"));

        // Signing out must leave the login screen as the only screen on the stack.
        press(screen->findChild<ActionRow *>(QStringLiteral("signOutRow")), Qt::Key_Return);
        Navigator *navigator = app.window()->navigator();
        QTRY_COMPARE(navigator->top()->objectName(), QStringLiteral("loginScreen"));
        QCOMPARE(navigator->depth(), 1);

        QWidget *login = navigator->top();
        login->findChild<TextField *>(QStringLiteral("emailField"))->setText(EndToEndFixture::demoEmail());
        login->findChild<TextField *>(QStringLiteral("passwordField"))->setText(EndToEndFixture::demoPassword());
        QTest::mouseClick(login->findChild<MainButton *>(QStringLiteral("signInButton")), Qt::LeftButton);
        // The code screen appearing instead of home shows the backend stored the two-factor
        // setting.
        QTRY_COMPARE(navigator->top()->objectName(), QStringLiteral("twoFactorScreen"));
        app.quit();
    }

    void savedAutoTopupIsWhatTheWalletAnswerCarries()
    {
        QVERIFY(m_e2e.signIn());
        QuorvaneApp app(m_e2e.platform());
        AccountSettingsScreen *screen = openAccount(app);
        QVERIFY(screen);
        auto *row = screen->findChild<ActionRow *>(QStringLiteral("autoTopupRow"));
        press(row, Qt::Key_Return);
        auto *sheet = app.window()->findChild<AutoTopupSheet *>();
        QVERIFY(sheet);
        // Space toggles, so the switch is pressed only when it is off.
        if (!sheet->enabledSwitch()->isChecked())
            QTest::keyClick(sheet->enabledSwitch(), Qt::Key_Space);
        for (auto [field, text] : {std::pair{sheet->thresholdField(), QStringLiteral("30")},
                                   std::pair{sheet->amountField(), QStringLiteral("75")}}) {
            // selectAll lets the typed text replace any value the sheet filled in.
            field->lineEdit()->selectAll();
            QTest::keyClicks(field->lineEdit(), text);
        }
        // Return in the amount field submits the sheet; the row's subtitle shows both amounts with
        // two decimals.
        QTest::keyClick(sheet->amountField()->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(row->subtitle(), QStringLiteral("Add $75.00 when balance drops below $30.00"));
        QVERIFY(MessageBar::current(app.window()));
        QCOMPARE(MessageBar::current(app.window())->text(), QStringLiteral("Auto top-up updated"));

        // The backend's own record, as the sandbox keeps it.
        const QString token = m_e2e.credentials->value(SessionStorage::tokenKey()).value_or(QString());
        // Reads the wallet through the fixture's client with the stored token, not through the
        // app's screens.
        const nlohmann::json wallet = m_e2e.client().post(QStringLiteral("wallet"), {}, token).data();
        // The record may come under either key; the check accepts both spellings.
        const nlohmann::json &autoTopup = wallet.contains("auto_topup") ? wallet["auto_topup"] : wallet["auto_top_up"];
        // value() falls back to an empty string when "enabled" is missing, so the comparison fails
        // instead of throwing.
        QCOMPARE(autoTopup.value("enabled", std::string()), std::string("1"));
        QCOMPARE(number(autoTopup["threshold"]), 30.0);
        QCOMPARE(number(autoTopup["amount"]), 75.0);

        // Back on the home screen, the Wallet tab's status row shows it after a refresh.
        Navigator *navigator = app.window()->navigator();
        navigator->pop();
        QTRY_COMPARE(navigator->top()->objectName(), QStringLiteral("homeScreen"));
        // Switches to the Wallet tab and waits for a fresh wallet read before the status label is
        // examined.
        Registry::instance().read(tabIndexProvider).set(walletTabIndex);
        testing::await(Registry::instance().read(walletProvider).refresh());
        auto *home = qobject_cast<HomeScreen *>(navigator->top());
        // Waits first for the label to exist, then for its text; the status shows the threshold
        // without cents.
        QTRY_VERIFY(home->currentTab()->findChild<QLabel *>(QStringLiteral("autoTopupStatus")));
        QTRY_COMPARE(home->currentTab()->findChild<QLabel *>(QStringLiteral("autoTopupStatus"))->text(),
                     QStringLiteral("Enabled \u00b7 Threshold: $30"));
        app.quit();
    }

    // The fault switch makes the account read fail: the page stands, says so,
    // and keeps the rows that would send made-up values disabled.
    void failingAccountReadKeepsTheRowsDisabled()
    {
        QVERIFY(m_e2e.signIn());
        // Arms a fault with a count of 1 on get_account, so only the page's first read is refused,
        // with this message.
        QVERIFY(m_e2e.admin(QStringLiteral("/__sandbox/faults"),
                            {{"action", "get_account"}, {"kind", "refuse"}, {"message", "Account service down"}, {"count", 1}}));
        QuorvaneApp app(m_e2e.platform());
        HomeScreen *home = EndToEndFixture::startHome(app);
        QVERIFY(home);
        chooseAccountInMenu(home);
        auto *screen = qobject_cast<AccountSettingsScreen *>(app.window()->navigator()->top());
        QVERIFY(screen);
        // The first load must have ended before the message and the disabled rows are checked.
        QTRY_VERIFY(!screen->state().firstLoadRunning());
        QTRY_VERIFY(MessageBar::current(app.window()));
        QCOMPARE(MessageBar::current(app.window())->text(), QStringLiteral("Account service down"));
        // Both rows stay disabled while the account is unknown.
        QVERIFY(!screen->findChild<ToggleRow *>(QStringLiteral("twoFactorRow"))->isEnabled());
        QVERIFY(!screen->findChild<ActionRow *>(QStringLiteral("autoTopupRow"))->isEnabled());

        // The fault was one-shot: a refresh reads the account and the rows come alive.
        testing::await(screen->refresh());
        QTRY_VERIFY(screen->findChild<ToggleRow *>(QStringLiteral("twoFactorRow"))->isEnabled());
        app.quit();
    }
};

// QTEST_MAIN builds the application object and runs each private slot as a test, with init before
// it and cleanup after it.
QTEST_MAIN(TestAccountEndToEnd)
#include "tst_account_end_to_end.moc"
