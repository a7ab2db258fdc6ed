// The account page driven through its widgets against a scripted backend.
#include "app/screen_routes.h"
#include "components/button_base.h"
#include "components/circular_progress.h"
#include "components/dialog.h"
#include "components/message_bar.h"
#include "components/pull_to_refresh.h"
#include "components/remote_state_view.h"
#include "components/text_field.h"
#include "components/toggle_switch.h"
#include "fakes/fake_clipboard.h"
#include "fakes/fake_launch_at_login.h"
#include "platform/linux/xdg_autostart_launch_at_login.h"
#include "providers/offline_provider.h"
#include "screen_fixture.h"
#include "screens/account/account_settings_screen.h"
#include "screens/account/action_row.h"
#include "screens/account/auto_topup_sheet.h"
#include "screens/account/avatar_circle.h"
#include "components/elided_label.h"
#include "screens/account/info_row.h"
#include "screens/account/toggle_row.h"
#include "services/backend_reachability.h"
#include "services/desktop_notification_settings.h"
#include "support/test_helpers.h"
#include "theme/app_theme.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// Wraps raw JSON data in a success envelope, e.g. ok("{}") gives {"success":true,"data":{}}.
QByteArray ok(const QByteArray &data)
{
    return R"({"success":true,"data":)" + data + "}";
}

// The message is placed inside a JSON string as is, so it must hold no quotes or backslashes.
QByteArray refused(const QByteArray &message)
{
    return R"({"success":false,"data":{"message":")" + message + R"("}})";
}

// The default record for open(): two-factor off, push on and auto top-up on with a minimum balance
// of 12.5 and an amount of 40, which the sheet test reads back as "13" and "40".
const QByteArray fullAccount = ok(R"({"user":{"name":"Ann Lee","email":"ann@example.test"},
  "security":{"two_factor_enabled":false,"active_devices":2},"notifications":{"push_enabled":true},
  "auto_topup":{"enabled":true,"minimum_balance":12.5,"topup_amount":40}})");

// The desktop entry the XDG autostart service writes under XDG_CONFIG_HOME. init removes it
// whether it is a file or a folder.
QString autostartEntry()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart/quorvane.desktop");
}

} // namespace

class TestAccountSettingsScreen : public QObject
{
    Q_OBJECT

private:
    // Created fresh in init and destroyed in cleanup, so each test slot gets its own backend,
    // window and registry.
    std::unique_ptr<ScreenFixture> f;
    // Members outlive single tests, so init resets both fakes by assigning new ones.
    FakeClipboard m_clipboard;
    FakeLaunchAtLogin m_launch;

    // Puts this test's clipboard and launch-at-login service into the registry's platform and
    // registers the standard routes again, leaving the fixture's other fakes untouched.
    void usePlatform(LaunchAtLogin *launch)
    {
        PlatformServices platform = Registry::instance().platform();
        platform.clipboard = &m_clipboard;
        platform.launchAtLogin = launch;
        Registry::instance().setPlatform(platform);
        setScreenRoutes(standardScreenRoutes());
    }

    // The reply is scripted before the screen exists, because the screen shows its loading state
    // as soon as it is shown and pushed.
    AccountSettingsScreen *open(const QByteArray &account = fullAccount)
    {
        f->answer(QStringLiteral("get_account"), account);
        auto *screen = new AccountSettingsScreen;
        f->navigator->push(screen);
        f->window->show();
        // QtTest's failure macros return from the enclosing function, which must return void, so
        // the waits run in a lambda called at once. A failure there still marks the test failed,
        // and open() returns the screen.
        [this, screen] {
            QTRY_VERIFY(!screen->state().firstLoadRunning());
            // Keys go to the focused row only once the window is active, and a
            // loaded page may still be on its way on screen on a busy machine.
            QVERIFY(QTest::qWaitForWindowActive(f->window.get()));
            // Done when the page shows something other than content, such as a failed load, or
            // when its two-factor row is actually visible.
            QTRY_VERIFY(screen->view()->part() != RemoteStateView::Part::content
                        || find<QWidget>(QStringLiteral("twoFactorRow"))->isVisible());
        }();
        return screen;
    }

    template <typename T>
    T *find(const QString &name) const
    {
        // A missing child gives a warning with its name and a null result, so a renamed widget
        // shows in the log.
        T *found = f->window->findChild<T *>(name);
        if (!found)
            qWarning("no %s", qPrintable(name));
        return found;
    }

    MessageBar *bar() const { return MessageBar::current(f->window.get()); }

    // The fields of the last recorded request with this action, or an empty hash when none was
    // sent. Within one request a repeated key keeps its last value.
    QHash<QString, QString> lastFields(const QString &action) const
    {
        QHash<QString, QString> fields;
        for (const RecordedRequest &request : f->server.requests()) {
            QHash<QString, QString> these;
            for (const auto &[key, value] : request.formFields())
                these.insert(key, value);
            if (these.value(QStringLiteral("action")) == QStringLiteral("quorvane_mobile_") + action)
                fields = these;
        }
        return fields;
    }

    void screenshot(const QString &name)
    {
        QCoreApplication::processEvents();
        const QString dir = qEnvironmentVariable("QUORVANE_TEST_OUTPUT", QDir::tempPath()) + QStringLiteral("/account");
        QDir().mkpath(dir);
        // Unlike the store fixture's screenshot, a failed save fails the test here. Pending events
        // run first so the grab is current.
        QVERIFY(f->window->grab().save(dir + u'/' + name + QStringLiteral(".png")));
    }

    // Focus comes first so the key reaches the row. Space flips toggle rows, and callers pass
    // Return to trigger action rows.
    static void press(QWidget *row, Qt::Key key = Qt::Key_Space)
    {
        row->setFocus(Qt::TabFocusReason);
        QTest::keyClick(row, key);
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<ScreenFixture>();
        // Drops the copies and the enabled state left by the previous test.
        m_clipboard = FakeClipboard();
        m_launch = FakeLaunchAtLogin();
        m_launch.setup(QStringLiteral("Quorvane"), QStringLiteral("/usr/bin/quorvane"));
        usePlatform(&m_launch);
        // QFile::remove clears an entry written by enable(), and removeRecursively clears the
        // folder the blocked launchOnStartup case creates at the same path.
        QFile::remove(autostartEntry());
        QDir(autostartEntry()).removeRecursively();
    }

    void cleanup()
    {
        // An offline report left by a test would otherwise hold the controls of the next one.
        BackendReachability::reset();
        f.reset();
    }

    void progressCircleUntilTheFirstLoadEnds()
    {
        f->answer(QStringLiteral("get_account"), fullAccount);
        auto *screen = new AccountSettingsScreen;
        f->navigator->push(screen);
        f->window->show();
        // Checked right after show, before the event loop runs, so the scripted reply cannot have
        // arrived yet.
        QCOMPARE(screen->view()->part(), RemoteStateView::Part::loading);
        auto *progress = find<CircularProgress>(QStringLiteral("accountProgress"));
        QVERIFY(progress);
        QCOMPARE(progress->color(), AppTheme::darkTheme().primary);
        QTRY_COMPARE(screen->view()->part(), RemoteStateView::Part::content);
        // findChild is used instead of find so that the circle's expected absence logs no warning.
        QVERIFY(!f->window->findChild<CircularProgress *>(QStringLiteral("accountProgress")));
        // The load happened exactly once, so neither showing nor pushing starts a second request.
        QCOMPARE(f->requestsFor(QStringLiteral("get_account")), 1);
        QVERIFY(screen->view()->pullToRefresh());
        // The screenshot waits until the two-factor row has finished any busy state, so the
        // picture shows the settled page.
        QTRY_VERIFY(!f->window->findChild<ToggleRow *>(QStringLiteral("twoFactorRow"))->isBusy());
        screenshot(QStringLiteral("account_settings"));
    }

    // The avatar letter comes from a usable name, otherwise from the e-mail, uppercased, and is
    // "?" with neither. The title falls back to "Account" when the name is empty, blank or not a
    // string. Copying needs an e-mail.
    void profile_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("canCopy");
        QTest::newRow("name") << QByteArray(R"({"name":"ann","email":"zed@x.test"})") << "A" << "ann" << true;
        QTest::newRow("no name: e-mail letter") << QByteArray(R"({"name":"","email":"bo@x.test"})") << "B" << "Account" << true;
        QTest::newRow("nothing") << QByteArray(R"({})") << "?" << "Account" << false;
        QTest::newRow("name of another kind") << QByteArray(R"({"name":7,"email":"cy@x.test"})") << "C" << "Account" << true;
        QTest::newRow("spaces only") << QByteArray(R"({"name":"   ","email":"dee@x.test"})") << "D" << "Account" << true;
        // A name with markup must show its tags as text, and the letter is its first character.
        QTest::newRow("markup stays text") << QByteArray(R"({"name":"<b>Eve</b>"})") << "<" << "<b>Eve</b>" << false;
        QTest::newRow("accented letter") << QByteArray(R"({"name":"élan"})") << "É" << "élan" << false;
    }

    // Both labels must be plain text, so names from the backend are never read as rich text.
    void profile()
    {
        QFETCH(QByteArray, user);
        QFETCH(QString, letter);
        QFETCH(QString, title);
        QFETCH(bool, canCopy);
        open(ok(R"({"user":)" + user + "}"));
        QCOMPARE(find<AvatarCircle>(QStringLiteral("avatar"))->letter(), letter);
        auto *name = find<ElidedLabel>(QStringLiteral("profileName"));
        QCOMPARE(name->fullText(), title);
        QCOMPARE(name->textFormat(), Qt::PlainText);
        QCOMPARE(find<ElidedLabel>(QStringLiteral("profileEmail"))->textFormat(), Qt::PlainText);
        QCOMPARE(find<QWidget>(QStringLiteral("copyEmailButton"))->isEnabled(), canCopy);
    }

    void longNameIsCutToTheCard()
    {
        // Far wider than the card, so the label has to elide.
        const QByteArray longName(3000, 'W');
        open(ok(R"({"user":{"name":")" + longName + R"(","email":"w@x.test"}})"));
        auto *name = find<ElidedLabel>(QStringLiteral("profileName"));
        // Elision follows layout, so the check retries until the shown text ends with a horizontal
        // ellipsis while fullText keeps the whole name.
        QTRY_VERIFY(name->text().endsWith(QChar(0x2026)));
        QVERIFY(name->width() <= find<QWidget>(QStringLiteral("profileCard"))->width());
    }

    // Only literal JSON true turns two-factor on, and only literal false turns push off. Text
    // counts are read as numbers, but only a numeric 1 takes the singular. Auto top-up shows its
    // amounts with cents, falls back to $100 and $50 when they are absent, and shows "Off" unless
    // enabled is literal true.
    void rows_data()
    {
        QTest::addColumn<QByteArray>("account");
        QTest::addColumn<bool>("twoFactor");
        QTest::addColumn<bool>("push");
        QTest::addColumn<QString>("devices");
        QTest::addColumn<QString>("autoTopup");
        const QString off = QStringLiteral("Off");
        QTest::newRow("empty record") << QByteArray("{}") << false << true << "1 device" << off;
        QTest::newRow("two-factor literal true") << QByteArray(R"({"security":{"two_factor_enabled":true}})") << true << true << "1 device" << off;
        QTest::newRow("two-factor 1 is off") << QByteArray(R"({"security":{"two_factor_enabled":1}})") << false << true << "1 device" << off;
        QTest::newRow("two-factor text true is off") << QByteArray(R"({"security":{"two_factor_enabled":"true"}})") << false << true << "1 device" << off;
        QTest::newRow("push literal false") << QByteArray(R"({"notifications":{"push_enabled":false}})") << false << false << "1 device" << off;
        QTest::newRow("push 0 stays on") << QByteArray(R"({"notifications":{"push_enabled":0}})") << false << true << "1 device" << off;
        QTest::newRow("one device") << QByteArray(R"({"security":{"active_devices":1}})") << false << true << "1 device" << off;
        QTest::newRow("three devices") << QByteArray(R"({"security":{"active_devices":3}})") << false << true << "3 devices" << off;
        QTest::newRow("count as text") << QByteArray(R"({"security":{"active_devices":"3"}})") << false << true << "3 devices" << off;
        QTest::newRow("text 1 keeps the s") << QByteArray(R"({"security":{"active_devices":"1"}})") << false << true << "1 devices" << off;
        QTest::newRow("auto top-up on") << QByteArray(R"({"auto_topup":{"enabled":true,"topup_amount":25,"minimum_balance":10}})")
                                        << false << true << "1 device" << "Add $25.00 when balance drops below $10.00";
        QTest::newRow("auto top-up amounts absent") << QByteArray(R"({"auto_topup":{"enabled":true}})") << false << true
                                                    << "1 device" << "Add $100 when balance drops below $50";
        QTest::newRow("auto top-up off") << QByteArray(R"({"auto_topup":{"enabled":false,"topup_amount":25}})") << false
                                         << true << "1 device" << off;
        QTest::newRow("auto top-up 1 is off") << QByteArray(R"({"auto_topup":{"enabled":1}})") << false << true << "1 device" << off;
    }

    void rows()
    {
        QFETCH(QByteArray, account);
        QFETCH(bool, twoFactor);
        QFETCH(bool, push);
        QFETCH(QString, devices);
        QFETCH(QString, autoTopup);
        open(ok(account));
        QCOMPARE(find<ToggleRow>(QStringLiteral("twoFactorRow"))->isChecked(), twoFactor);
        // The row's checked state and its inner switch must agree.
        QCOMPARE(find<ToggleRow>(QStringLiteral("twoFactorRow"))->toggleSwitch()->isChecked(), twoFactor);
        QCOMPARE(find<ToggleRow>(QStringLiteral("pushRow"))->isChecked(), push);
        QCOMPARE(find<InfoRow>(QStringLiteral("activeSignInsRow"))->value(), devices);
        QCOMPARE(find<ActionRow>(QStringLiteral("autoTopupRow"))->subtitle(), autoTopup);
    }

    void sectionsAndRowsAreLabelledAndReachableByTab()
    {
        open();
        QStringList sections;
        // Section labels are matched by their meta-object class name, in findChildren order, which
        // must match page order.
        for (QLabel *label : f->window->findChildren<QLabel *>()) {
            if (label->inherits("quorvane::SectionLabel"))
                sections << label->text();
        }
        QCOMPARE(sections, (QStringList{QStringLiteral("SECURITY"), QStringLiteral("WALLET"), QStringLiteral("NOTIFICATIONS"),
                                QStringLiteral("DESKTOP NOTIFICATIONS"), QStringLiteral("APP"), QStringLiteral("DANGER ZONE")}));

        QStringList rowNames;
        for (const char *name : {"twoFactorRow", "changePasswordRow", "activeSignInsRow", "autoTopupRow", "pushRow",
                                 "desktopSwitch_storefront_sale", "desktopSwitch_new_client",
                                 "desktopSwitch_service_activated", "desktopSwitch_payment_failed",
                                 "desktopSwitch_low_balance", "desktopSwitch_renewal", "desktopSwitch_announcement",
                                 "startupRow", "versionRow", "privacyRow", "termsRow", "signOutRow", "deleteAccountRow"})
            rowNames << QString::fromLatin1(name);
        // Tab from the copy button walks every row in page order.
        find<QWidget>(QStringLiteral("copyEmailButton"))->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), find<QWidget>(QStringLiteral("copyEmailButton")));
        QStringList reached;
        // One Tab press per expected row. Each press goes to whichever widget has focus, so the
        // list shows the whole chain from the copy button to the last row.
        for (int i = 0; i < rowNames.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(reached, rowNames);

        // Assumes each named widget has an accessibility interface; a null one would end the test
        // at the dereference.
        const auto role = [this](const char *name) {
            return QAccessible::queryAccessibleInterface(find<QWidget>(QString::fromLatin1(name)))->role();
        };
        QCOMPARE(role("twoFactorRow"), QAccessible::CheckBox);
        QCOMPARE(role("autoTopupRow"), QAccessible::Button);
        QCOMPARE(role("versionRow"), QAccessible::StaticText);
        QCOMPARE(role("copyEmailButton"), QAccessible::Button);
        QAccessibleInterface *twoFactor = QAccessible::queryAccessibleInterface(find<QWidget>(QStringLiteral("twoFactorRow")));
        QVERIFY(twoFactor->text(QAccessible::Name).startsWith(QStringLiteral("Two-factor authentication")));
        QVERIFY(twoFactor->state().checkable);
        QVERIFY(!twoFactor->state().checked);
        // The version row's accessible name joins its label and value, so a screen reader hears
        // both.
        QCOMPARE(QAccessible::queryAccessibleInterface(find<QWidget>(QStringLiteral("versionRow")))->text(QAccessible::Name),
                 QStringLiteral("Version: 1.4.2 (17)"));
    }

    // One switch per type, kept on this computer: every type is on until
    // switched off, and the backend hears nothing of them.
    void desktopNotificationSwitchesAreKeptLocally()
    {
        // Each switch is named "desktopSwitch_" plus the type's key, as the tab order list
        // expects.
        const auto row = [this](NotificationType type) {
            return find<ToggleRow>(QStringLiteral("desktopSwitch_") + notificationTypeKey(type));
        };
        // Clears every stored choice so that the defaults apply, then stores renewal as "off" to
        // check that a stored value wins over the default.
        for (NotificationType type : DesktopNotificationSettings::types())
            f->preferences.remove(DesktopNotificationSettings::key(type));
        f->preferences.setValue(DesktopNotificationSettings::key(NotificationType::renewal), QStringLiteral("off"));
        open();
        // The request count after the load. The end of this part checks that the switches added no
        // requests.
        const qsizetype requests = f->server.requests().size();
        for (NotificationType type : DesktopNotificationSettings::types())
            QCOMPARE(row(type)->isChecked(), type != NotificationType::renewal);
        QCOMPARE(row(NotificationType::lowBalance)->title(), QStringLiteral("Low balance"));

        // Switching a type off stores "off" under its key.
        press(row(NotificationType::lowBalance));
        QVERIFY(!row(NotificationType::lowBalance)->isChecked());
        QCOMPARE(f->preferences.entries().value(DesktopNotificationSettings::key(NotificationType::lowBalance)),
                 QStringLiteral("off"));
        // Switching a type back on removes its key rather than storing a value, and the settings
        // read it as enabled.
        press(row(NotificationType::renewal));
        QVERIFY(row(NotificationType::renewal)->isChecked());
        QVERIFY(!f->preferences.entries().contains(DesktopNotificationSettings::key(NotificationType::renewal)));
        QVERIFY(DesktopNotificationSettings(&f->preferences).isEnabled(NotificationType::renewal));
        QVERIFY(!DesktopNotificationSettings(&f->preferences).isEnabled(NotificationType::lowBalance));
        QCOMPARE(f->server.requests().size(), requests);
        // The push switch is the backend's and stays as it was.
        QVERIFY(find<ToggleRow>(QStringLiteral("pushRow"))->isChecked());

        auto *scroll = find<QScrollArea>(QStringLiteral("accountList"));
        scroll->ensureWidgetVisible(row(NotificationType::announcement), 0, 40);
        screenshot(QStringLiteral("desktop_notifications"));

        // A store that cannot keep the change: said in red, the switch stays.
        f->preferences.setFailing(true);
        press(row(NotificationType::announcement));
        f->preferences.setFailing(false);
        QVERIFY(bar());
        QVERIFY2(bar()->text().startsWith(QStringLiteral("Could not change the desktop notification setting: ")),
                 qPrintable(bar()->text()));
        QVERIFY(row(NotificationType::announcement)->isChecked());
        // The preferences store is not recreated with the fixture, so these keys are removed here
        // for the tests that follow.
        for (NotificationType type : DesktopNotificationSettings::types())
            f->preferences.remove(DesktopNotificationSettings::key(type));
    }

    // The record could not be read: the page stands with the empty record and
    // the failure, and the rows that would show or send made-up values wait
    // until a load succeeds.
    void failedLoadDisablesTheRowsThatWouldSendMadeUpValues()
    {
        // The refused message goes to the bar as is, in the error colour, while the profile and
        // rows show the empty record's defaults.
        AccountSettingsScreen *screen = open(refused("Server busy"));
        QVERIFY(bar());
        QCOMPARE(bar()->text(), QStringLiteral("Server busy"));
        QCOMPARE(bar()->background(), AppTheme::darkTheme().error);
        QCOMPARE(find<ElidedLabel>(QStringLiteral("profileName"))->fullText(), QStringLiteral("Account"));
        QCOMPARE(find<AvatarCircle>(QStringLiteral("avatar"))->letter(), QStringLiteral("?"));
        QCOMPARE(find<ActionRow>(QStringLiteral("autoTopupRow"))->subtitle(), QStringLiteral("Off"));
        QCOMPARE(find<InfoRow>(QStringLiteral("activeSignInsRow"))->value(), QStringLiteral("1 device"));
        // Rows that would send values taken from the record stay disabled. Rows that need no
        // record stay usable.
        for (const char *name : {"twoFactorRow", "pushRow", "autoTopupRow"})
            QVERIFY2(!find<QWidget>(QString::fromLatin1(name))->isEnabled(), name);
        for (const char *name : {"changePasswordRow", "startupRow", "signOutRow", "deleteAccountRow"})
            QVERIFY2(find<QWidget>(QString::fromLatin1(name))->isEnabled(), name);

        // A click on the disabled row opens no sheet.
        QTest::mouseClick(find<QWidget>(QStringLiteral("autoTopupRow")), Qt::LeftButton);
        QVERIFY(!f->window->findChild<AutoTopupSheet *>());
        screenshot(QStringLiteral("account_settings_failed_load"));

        // Pull-to-refresh retries and brings the rows to life.
        f->answer(QStringLiteral("get_account"), fullAccount);
        // refresh() reports whether a pull started, and its reply is the full record scripted just
        // above.
        QVERIFY(screen->view()->pullToRefresh()->refresh());
        QTRY_VERIFY(find<QWidget>(QStringLiteral("twoFactorRow"))->isEnabled());
        QVERIFY(find<QWidget>(QStringLiteral("pushRow"))->isEnabled());
        QVERIFY(find<QWidget>(QStringLiteral("autoTopupRow"))->isEnabled());
        QCOMPARE(find<ElidedLabel>(QStringLiteral("profileName"))->fullText(), QStringLiteral("Ann Lee"));
    }

    void failedRefreshKeepsTheRecordAndSaysSo()
    {
        AccountSettingsScreen *screen = open();
        f->answer(QStringLiteral("get_account"), refused("Try again later"));
        // The refresh is awaited, but the bar may appear on a later pass of the event loop, hence
        // QTRY.
        testing::await(screen->refresh());
        QTRY_VERIFY(bar());
        QCOMPARE(bar()->text(), QStringLiteral("Try again later"));
        // The earlier record and enabled rows stay, and the page does not fall back to the loading
        // or error part.
        QCOMPARE(find<ElidedLabel>(QStringLiteral("profileName"))->fullText(), QStringLiteral("Ann Lee"));
        QVERIFY(find<QWidget>(QStringLiteral("twoFactorRow"))->isEnabled());
        QCOMPARE(screen->view()->part(), RemoteStateView::Part::content);
    }

    // From the default record, two-factor goes from off to on and sends "1", and push goes from on
    // to off and sends "0". The row ends in the position the backend reports: a success without
    // the flag reads as off. A refusal keeps the old position with a red message, and a successful
    // push change shows no message.
    void toggles_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("green");
        QTest::newRow("two-factor on") << "twoFactorRow" << "update_2fa" << ok(R"({"two_factor_enabled":true})") << "1"
                                       << true << "Two-factor authentication enabled" << true;
        QTest::newRow("two-factor answered without the flag")
            << "twoFactorRow" << "update_2fa" << ok("{}") << "1" << false << "Two-factor authentication disabled" << true;
        QTest::newRow("two-factor refused") << "twoFactorRow" << "update_2fa" << refused("Code service down") << "1"
                                            << false << "Code service down" << false;
        QTest::newRow("push off") << "pushRow" << "update_push_opt" << ok(R"({"push_enabled":false})") << "0" << false
                                  << QString() << true;
        QTest::newRow("push: the backend keeps it on") << "pushRow" << "update_push_opt" << ok(R"({"push_enabled":true})")
                                                       << "0" << true << QString() << true;
        QTest::newRow("push refused") << "pushRow" << "update_push_opt" << refused("Not now") << "0" << true << "Not now"
                                      << false;
    }

    void toggles()
    {
        QFETCH(QString, row);
        QFETCH(QString, action);
        QFETCH(QByteArray, answer);
        QFETCH(QString, sent);
        QFETCH(bool, checked);
        QFETCH(QString, message);
        QFETCH(bool, green);
        open();
        f->answer(action, answer);
        auto *toggle = find<ToggleRow>(row);
        press(toggle);
        // The switch does not move ahead of the answer; a circle stands in its place.
        QVERIFY(toggle->isBusy());
        QVERIFY(!toggle->toggleSwitch()->isVisible());
        QVERIFY(toggle->findChild<CircularProgress *>(QStringLiteral("rowBusy"))->isVisible());
        // Waits for the answer; the switch comes back in place of the circle.
        QTRY_VERIFY(!toggle->isBusy());
        QVERIFY(toggle->toggleSwitch()->isVisible());
        QCOMPARE(lastFields(action).value(QStringLiteral("enabled")), sent);
        QCOMPARE(toggle->isChecked(), checked);
        if (message.isEmpty()) {
            QVERIFY(!bar());
        } else {
            QVERIFY(bar());
            QCOMPARE(bar()->text(), message);
            QCOMPARE(bar()->background(), green ? AppTheme::darkTheme().success : AppTheme::darkTheme().error);
        }
        // One press gives exactly one request, with no retry and no repeat.
        QCOMPARE(f->requestsFor(action), 1);
    }

    // A pull-to-refresh that started before the switch was confirmed answers
    // the old position last; the confirmed position stays.
    void slowRefreshDoesNotBringBackTheOldPosition()
    {
        AccountSettingsScreen *screen = open();
        // The refresh's record, still with two-factor off, is held back 700 ms so it arrives after
        // the toggle is confirmed.
        f->answer(QStringLiteral("get_account"), fullAccount, 700);
        f->answer(QStringLiteral("update_2fa"), ok(R"({"two_factor_enabled":true})"));
        QCoro::Task<void> refresh = screen->refresh();
        // The second get_account request, after the one from open(), shows the refresh is in
        // flight before the toggle is pressed.
        QTRY_COMPARE(f->requestsFor(QStringLiteral("get_account")), 2);
        auto *toggle = find<ToggleRow>(QStringLiteral("twoFactorRow"));
        press(toggle);
        QTRY_VERIFY(!toggle->isBusy());
        QVERIFY(toggle->isChecked());
        // Once the stale record has arrived, both the row and the screen's stored record keep the
        // confirmed position.
        testing::await(std::move(refresh));
        QCoreApplication::processEvents();
        QVERIFY(toggle->isChecked());
        QVERIFY(screen->state().account.twoFactorEnabled());
    }

    // The blocked case puts a folder where the entry file would go, so writing the entry fails.
    void launchOnStartup_data()
    {
        QTest::addColumn<bool>("enabledBefore");
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<bool>("checkedAfter");
        QTest::addColumn<QString>("message");
        QTest::newRow("on") << false << false << true << QString();
        QTest::newRow("off") << true << false << false << QString();
        QTest::newRow("entry cannot be written")
            << false << true << false << "Could not change startup setting: the system did not accept the change";
    }

    // Through the real XDG autostart service in the test's throwaway folder.
    void launchOnStartup()
    {
        QFETCH(bool, enabledBefore);
        QFETCH(bool, blocked);
        QFETCH(bool, checkedAfter);
        QFETCH(QString, message);
        // A real XDG service replaces the fake for this test. It lives on this slot's stack, and
        // usePlatform points the registry at it.
        XdgAutostartLaunchAtLogin launch;
        launch.setup(QStringLiteral("Quorvane"), QStringLiteral("/opt/quorvane/bin/quorvane"));
        if (enabledBefore)
            QVERIFY(launch.enable());
        if (blocked)
            QVERIFY(QDir().mkpath(autostartEntry())); // a folder where the entry would go
        usePlatform(&launch);
        open();
        auto *row = find<ToggleRow>(QStringLiteral("startupRow"));
        QCOMPARE(row->isChecked(), enabledBefore);
        press(row);
        // The startup change completes within the key press, so no wait is needed here.
        QVERIFY(!row->isBusy());
        QCOMPARE(row->isChecked(), checkedAfter);
        // The entry file exists only when startup launch ended up on. In the blocked case the path
        // is a folder.
        QCOMPARE(QFileInfo(autostartEntry()).isFile(), checkedAfter);
        QCOMPARE(launch.isEnabled(), checkedAfter);
        if (message.isEmpty()) {
            QVERIFY(!bar());
        } else {
            QVERIFY(bar());
            QCOMPARE(bar()->text(), message);
            QCOMPARE(bar()->background(), AppTheme::darkTheme().error);
        }
    }

    void version_data()
    {
        QTest::addColumn<bool>("failing");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("shown");
        // The build number shown in brackets comes from the fake app info.
        QTest::newRow("version and build") << false << "1.0.0" << "1.0.0 (17)";
        // When the app info cannot be read, the row shows a dash instead of the version.
        QTest::newRow("unreadable") << true << "1.0.0" << "—";
    }

    void version()
    {
        QFETCH(bool, failing);
        QFETCH(QString, version);
        QFETCH(QString, shown);
        f->appInfo.setVersion(version);
        f->appInfo.setFailing(failing);
        open();
        QCOMPARE(find<InfoRow>(QStringLiteral("versionRow"))->value(), shown);
    }

    void copyEmail()
    {
        open();
        QTest::mouseClick(find<QWidget>(QStringLiteral("copyEmailButton")), Qt::LeftButton);
        // Exactly one copy, the account's e-mail.
        QCOMPARE(m_clipboard.copies(), QStringList{QStringLiteral("ann@example.test")});
        QVERIFY(bar());
        QCOMPARE(bar()->text(), QStringLiteral("Email copied"));
    }

    // The page path is joined to the site base URL without doubling a trailing slash. http and
    // https both open, while a file or javascript address, or one with no host, opens nothing.
    void legalPages_data()
    {
        QTest::addColumn<QByteArray>("site");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("opened");
        QTest::newRow("privacy") << QByteArray("https://site.test") << "privacyRow" << "https://site.test/privacy-policy";
        QTest::newRow("terms") << QByteArray("https://site.test/") << "termsRow" << "https://site.test/terms";
        QTest::newRow("plain http") << QByteArray("http://127.0.0.1:8787") << "termsRow" << "http://127.0.0.1:8787/terms";
        QTest::newRow("file address opens nothing") << QByteArray("file:///etc") << "termsRow" << QString();
        QTest::newRow("script address opens nothing") << QByteArray("javascript:alert(1)//") << "privacyRow" << QString();
        QTest::newRow("no host opens nothing") << QByteArray("https://") << "privacyRow" << QString();
    }

    void legalPages()
    {
        QFETCH(QByteArray, site);
        QFETCH(QString, row);
        QFETCH(QString, opened);
        // Overrides the fixture's site URL before the screen is created.
        qputenv("QUORVANE_SITE_BASE_URL", site);
        open();
        press(find<QWidget>(row), Qt::Key_Return);
        QCOMPARE(f->urlOpener.opened(), opened.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(opened)});
    }

    // The typed word is trimmed and compared case-insensitively, so " delete " passes. Any
    // dismissal, and a word that does not match, sends nothing.
    void deleteDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("sent");
        QTest::newRow("lower case with spaces") << " delete " << "confirm" << true;
        QTest::newRow("Enter in the field") << "DELETE" << "enter" << true;
        QTest::newRow("DELET") << "DELET" << "confirm" << false;
        QTest::newRow("Cancel") << "DELETE" << "cancel" << false;
        QTest::newRow("Escape") << "DELETE" << "escape" << false;
        QTest::newRow("click outside") << "DELETE" << "outside" << false;
    }

    void deleteDialog()
    {
        QFETCH(QString, typed);
        QFETCH(QString, how);
        QFETCH(bool, sent);
        open();
        f->answer(QStringLiteral("delete_account"), ok(R"({"message":"We got it."})"));
        auto *row = find<ActionRow>(QStringLiteral("deleteAccountRow"));
        press(row, Qt::Key_Return);
        auto *dialog = find<Dialog>(QStringLiteral("deleteAccountDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Delete Account"));
        auto *field = find<TextField>(QStringLiteral("deleteConfirmField"));
        // The confirm field gets focus when the dialog opens, so the typed keys go straight into
        // it.
        QCOMPARE(QApplication::focusWidget(), field->editor());
        QTest::keyClicks(field->editor(), typed);
        if (how == u"enter")
            screenshot(QStringLiteral("delete_account_dialog"));
        if (how == u"confirm")
            QTest::mouseClick(find<ButtonBase>(QStringLiteral("deleteConfirmButton")), Qt::LeftButton);
        else if (how == u"cancel")
            QTest::mouseClick(find<ButtonBase>(QStringLiteral("deleteCancelButton")), Qt::LeftButton);
        else if (how == u"enter")
            QTest::keyClick(field->editor(), Qt::Key_Return);
        else if (how == u"escape")
            QTest::keyClick(field->editor(), Qt::Key_Escape);
        else
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        // Every path, including a confirm with a mismatched word, closes the dialog.
        QVERIFY(dialog->isFinished());
        // The answer reaches the page from the event loop; a request would
        // mark the row busy right then.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(row->isBusy(), sent);
        if (!sent) {
            QCOMPARE(f->requestsFor(QStringLiteral("delete_account")), 0);
            return;
        }
        QTRY_VERIFY(!row->isBusy());
        // The backend receives "DELETE" whatever case and spacing were typed.
        QCOMPARE(lastFields(QStringLiteral("delete_account")).value(QStringLiteral("confirm")), QStringLiteral("DELETE"));
        QVERIFY(bar());
        QCOMPARE(bar()->text(), QStringLiteral("We got it."));
        QCOMPARE(bar()->background(), AppTheme::darkTheme().success);
        // This message stays up for 6000 ms.
        QCOMPARE(bar()->duration(), std::chrono::milliseconds(6000));
    }

    // A deletion dialog open when the backend goes out of reach holds its
    // button with the reason; Enter does not answer it either.
    void deleteDialogHeldOffline()
    {
        open();
        f->answer(QStringLiteral("delete_account"), ok(R"({"message":"We got it."})"));
        press(find<ActionRow>(QStringLiteral("deleteAccountRow")), Qt::Key_Return);
        auto *dialog = find<Dialog>(QStringLiteral("deleteAccountDialog"));
        QVERIFY(dialog);
        auto *field = find<TextField>(QStringLiteral("deleteConfirmField"));
        auto *confirm = find<ButtonBase>(QStringLiteral("deleteConfirmButton"));
        QTest::keyClicks(field->editor(), QStringLiteral("DELETE"));
        // The offline report takes effect at once: the button is disabled and its accessible
        // description gives the reason.
        BackendReachability::instance().report(false);
        QVERIFY(!confirm->isEnabled());
        QCOMPARE(confirm->accessibleDescription(), OfflineNotifier::offlineReason());
        // Neither a click nor Enter closes the dialog while the backend is out of reach.
        QTest::mouseClick(confirm, Qt::LeftButton);
        QTest::keyClick(field->editor(), Qt::Key_Return);
        QVERIFY(!dialog->isFinished());
        BackendReachability::instance().report(true);
        QVERIFY(confirm->isEnabled());
        // Once reachability returns, the typed word is still there and Enter confirms.
        QTest::keyClick(field->editor(), Qt::Key_Return);
        QVERIFY(dialog->isFinished());
        QTRY_COMPARE(f->requestsFor(QStringLiteral("delete_account")), 1);
    }

    void deleteRefused()
    {
        open();
        f->answer(QStringLiteral("delete_account"), refused("Balance must be zero"));
        press(find<QWidget>(QStringLiteral("deleteAccountRow")), Qt::Key_Return);
        // Lower case is accepted; the refusal comes back as a red message and the row stops being
        // busy.
        QTest::keyClicks(find<TextField>(QStringLiteral("deleteConfirmField"))->editor(), QStringLiteral("delete"));
        QTest::keyClick(find<TextField>(QStringLiteral("deleteConfirmField"))->editor(), Qt::Key_Return);
        QTRY_VERIFY(bar() && bar()->text() == u"Balance must be zero");
        QCOMPARE(bar()->background(), AppTheme::darkTheme().error);
        QVERIFY(!find<ActionRow>(QStringLiteral("deleteAccountRow"))->isBusy());
    }

    void autoTopupSavesThroughTheSheet()
    {
        open();
        f->answer(QStringLiteral("update_autotopup"),
                  ok(R"({"auto_topup":{"enabled":true,"minimum_balance":12.5,"topup_amount":60}})"));
        press(find<QWidget>(QStringLiteral("autoTopupRow")), Qt::Key_Return);
        auto *sheet = f->window->findChild<AutoTopupSheet *>();
        QVERIFY(sheet);
        QVERIFY(sheet->enabledSwitch()->isChecked());
        // The stored minimum of 12.5 shows as the whole number 13, and the amount shows as 40.
        QCOMPARE(sheet->thresholdField()->text(), QStringLiteral("13"));
        QCOMPARE(sheet->amountField()->text(), QStringLiteral("40"));
        screenshot(QStringLiteral("auto_topup_sheet"));
        // Selecting all first makes the typed "55" replace the 40.
        sheet->amountField()->lineEdit()->selectAll();
        QTest::keyClicks(sheet->amountField()->lineEdit(), QStringLiteral("55"));
        QTest::mouseClick(f->window->findChild<QWidget *>(QStringLiteral("autoTopupSave")), Qt::LeftButton);
        QTRY_COMPARE(f->requestsFor(QStringLiteral("update_autotopup")), 1);
        QTRY_VERIFY(!find<ActionRow>(QStringLiteral("autoTopupRow"))->isBusy());
        const auto sent = lastFields(QStringLiteral("update_autotopup"));
        QCOMPARE(sent.value(QStringLiteral("enabled")), QStringLiteral("1"));
        // The untouched threshold goes back as stored, not as the 13 shown.
        QCOMPARE(sent.value(QStringLiteral("minimum_balance")), QStringLiteral("12.5"));
        // The edited amount is sent as "55.0".
        QCOMPARE(sent.value(QStringLiteral("topup_amount")), QStringLiteral("55.0"));
        // The row shows what the backend answered.
        QCOMPARE(find<ActionRow>(QStringLiteral("autoTopupRow"))->subtitle(),
                 QStringLiteral("Add $60.00 when balance drops below $12.50"));
        QVERIFY(bar());
        QCOMPARE(bar()->text(), QStringLiteral("Auto top-up updated"));
        QCOMPARE(bar()->background(), AppTheme::darkTheme().success);
    }

    void autoTopupDismissedSendsNothing()
    {
        open();
        auto *row = find<ActionRow>(QStringLiteral("autoTopupRow"));
        press(row, Qt::Key_Return);
        auto *sheet = f->window->findChild<AutoTopupSheet *>();
        QVERIFY(sheet);
        // Escape goes to whichever sheet widget holds focus, and the sheet closes without saving.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!f->window->findChild<AutoTopupSheet *>());
        // Flushes posted events so a send would already have marked the row busy.
        QCoreApplication::sendPostedEvents();
        QVERIFY(!row->isBusy());
        QCOMPARE(f->requestsFor(QStringLiteral("update_autotopup")), 0);
    }

    void autoTopupRefusedKeepsTheRow()
    {
        open();
        f->answer(QStringLiteral("update_autotopup"), refused("Add a payment card first"));
        auto *row = find<ActionRow>(QStringLiteral("autoTopupRow"));
        const QString before = row->subtitle();
        press(row, Qt::Key_Return);
        // Return in the amount field saves the sheet as it stands.
        QTest::keyClick(f->window->findChild<AutoTopupSheet *>()->amountField()->lineEdit(), Qt::Key_Return);
        QTRY_VERIFY(bar() && bar()->text() == u"Add a payment card first");
        QCOMPARE(bar()->background(), AppTheme::darkTheme().error);
        QTRY_VERIFY(!row->isBusy());
        // A refused save leaves the subtitle as it was before the sheet opened.
        QCOMPARE(row->subtitle(), before);
    }

    void changePasswordAndSignOut()
    {
        open();
        press(find<QWidget>(QStringLiteral("changePasswordRow")), Qt::Key_Return);
        // The change-password row pushes its screen directly, within the key press.
        QCOMPARE(f->navigator->top()->objectName(), QStringLiteral("changePasswordScreen"));
        f->navigator->pop();
        QTRY_COMPARE(f->navigator->top()->objectName(), QStringLiteral("accountSettingsScreen"));
        press(find<QWidget>(QStringLiteral("signOutRow")), Qt::Key_Return);
        // Sign-out clears the stored token; the check retries until no token is left.
        QTRY_VERIFY(!f->credentials.value(SessionStorage::tokenKey()));
    }

    // A password change is a change like any other: while the backend is out
    // of reach the row that leads to it and the screen's button are held with
    // the reason, and neither Enter nor a click sends it.
    void passwordChangeIsHeldOffline()
    {
        open();
        auto *row = find<QWidget>(QStringLiteral("changePasswordRow"));
        const QString reason = OfflineNotifier::offlineReason();
        BackendReachability::instance().report(false);
        // The row is disabled, and its tooltip and accessible description carry the offline
        // reason.
        QVERIFY(!row->isEnabled());
        QVERIFY(row->toolTip().contains(reason));
        QCOMPARE(row->accessibleDescription(), reason);
        QTest::keyClick(row, Qt::Key_Return);
        QTest::mouseClick(row, Qt::LeftButton);
        // Neither a key nor a click leaves the account page while the backend is out of reach.
        QCOMPARE(f->navigator->top()->objectName(), QStringLiteral("accountSettingsScreen"));
        BackendReachability::instance().report(true);
        QVERIFY(row->isEnabled());
        // Reachability returning clears the description and re-enables the row.
        QCOMPARE(row->accessibleDescription(), QString());
        press(row, Qt::Key_Return);
        QCOMPARE(f->navigator->top()->objectName(), QStringLiteral("changePasswordScreen"));

        // Gone out of reach with the screen open and the form filled in.
        QWidget *screen = f->navigator->top();
        for (const char *name : {"currentPasswordField", "newPasswordField", "confirmPasswordField"}) {
            auto *field = screen->findChild<TextField *>(QString::fromLatin1(name));
            QVERIFY(field);
            // The current password gets one value and both new fields the other, so they match.
            field->setText(qstrcmp(name, "currentPasswordField") == 0 ? QStringLiteral("old-secret")
                                                                           : QStringLiteral("new-secret"));
        }
        auto *button = screen->findChild<ButtonBase *>(QStringLiteral("changePasswordButton"));
        QVERIFY(button && button->isEnabled());
        // A success reply carrying a new token is scripted before any send is possible.
        f->answer(QStringLiteral("change_password"), R"({"success":true,"data":{"token":"tok-2"}})");
        BackendReachability::instance().report(false);
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->accessibleDescription(), reason);
        QTest::mouseClick(button, Qt::LeftButton);
        auto *confirm = screen->findChild<TextField *>(QStringLiteral("confirmPasswordField"));
        confirm->editor()->setFocus();
        QTest::keyClick(confirm->editor(), Qt::Key_Return);
        // Lets any queued send go out before the count is checked.
        QCoreApplication::processEvents();
        QCOMPARE(f->requestsFor(QStringLiteral("change_password")), 0);

        BackendReachability::instance().report(true);
        QVERIFY(button->isEnabled());
        QCOMPARE(button->accessibleDescription(), QString());
        // Back online, Return in the confirm field sends the held form exactly once.
        QTest::keyClick(confirm->editor(), Qt::Key_Return);
        QTRY_COMPARE(f->requestsFor(QStringLiteral("change_password")), 1);
    }
};

QTEST_MAIN(TestAccountSettingsScreen)
#include "tst_account_settings_screen.moc"
