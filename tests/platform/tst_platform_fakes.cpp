// The fakes other tests stand on: they must behave as their descriptions say.
#include "fakes/fake_app_info.h"
#include "fakes/fake_clipboard.h"
#include "fakes/fake_desktop_notifier.h"
#include "fakes/fake_image_picker.h"
#include "fakes/fake_launch_at_login.h"
#include "fakes/fake_tray_icon.h"
#include "fakes/fake_url_opener.h"

#include <QIcon>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// Awaits show() and turns any std::exception it throws into that exception's text. Callers then
// tell success (an empty string) from failure without a try block of their own. The task starts at
// once, so a call runs up to the notifier's gate before the caller goes on.
QCoro::Task<QString> showCapturingError(DesktopNotifier *notifier, int id, QString payload)
{
    QString error;
    try {
        co_await notifier->show(id, QStringLiteral("title"), QStringLiteral("body"), payload);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    co_return error;
}

} // namespace

class TestPlatformFakes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Only setToolTip is made to fail. It throws, yet it is still recorded in calls(), and the
    // tool tip stays empty, while the icon and the menu set around it take effect.
    void trayFailsOnTheChosenSetterOnly()
    {
        FakeTrayIcon tray;
        tray.failOn(FakeTrayIcon::Setter::ToolTip);
        QPixmap image(16, 16);
        image.fill(Qt::red);
        tray.setIcon(QIcon(image));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, tray.setToolTip(QStringLiteral("Quorvane")));
        tray.setContextMenu({{TrayMenuItem::Kind::Normal, QStringLiteral("quit"), QStringLiteral("Quit")}});
        QCOMPARE(tray.calls(), (QStringList{QStringLiteral("setIcon"), QStringLiteral("setToolTip"), QStringLiteral("setContextMenu")}));
        // The centre pixel of the 16-pixel image shows the red the icon was filled with.
        QCOMPARE(tray.iconImage(16).pixelColor(8, 8), QColor(Qt::red));
        QCOMPARE(tray.toolTip(), QString());
        QCOMPARE(tray.menuItems().size(), 1);
    }

    // click() and chooseMenuItem() emit the TrayIcon signals as a real tray would, while
    // popUpContextMenu() is only counted and destroy() only sets a flag.
    void trayPlaysClicksAndRecordsPopUps()
    {
        FakeTrayIcon tray;
        QSignalSpy clicked(&tray, &TrayIcon::clicked);
        QSignalSpy chosen(&tray, &TrayIcon::menuItemClicked);
        tray.click();
        tray.chooseMenuItem(QStringLiteral("show"));
        tray.popUpContextMenu();
        tray.destroy();
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("show"));
        QCOMPARE(tray.popUpCount(), 1);
        QVERIFY(tray.isDestroyed());
    }

    void notifierHoldsShowsUntilReleased()
    {
        FakeDesktopNotifier notifier;
        notifier.gate().close();
        // With the gate closed, both shows are recorded as attempts and then held; neither counts
        // as shown until it is released.
        QCoro::Task<QString> first = showCapturingError(&notifier, 1, QStringLiteral("renewal"));
        QCoro::Task<QString> second = showCapturingError(&notifier, 2, QStringLiteral("low_balance"));
        QCOMPARE(notifier.attempts().size(), 2);
        QCOMPARE(notifier.shown().size(), 0);
        QCOMPARE(notifier.gate().waitingCount(), 2);
        // Releases only the oldest waiting show, the one with payload "renewal".
        notifier.gate().releaseNext();
        QCOMPARE(notifier.shown().size(), 1);
        QCOMPARE(notifier.shown().constFirst().payload, QStringLiteral("renewal"));
        // Opening the gate lets the remaining show through, and both tasks then finish with no
        // error text.
        notifier.gate().open();
        QCOMPARE(QCoro::waitFor(std::move(first)), QString());
        QCOMPARE(QCoro::waitFor(std::move(second)), QString());
        QCOMPARE(notifier.shown().size(), 2);
    }

    void notifierFailsChosenIdsAndPlaysClicks()
    {
        FakeDesktopNotifier notifier;
        // Only id 7 fails: its show yields an error message, while id 8 is shown normally, so
        // shown() holds just id 8.
        notifier.failId(7);
        QVERIFY(!QCoro::waitFor(showCapturingError(&notifier, 7, QStringLiteral("x"))).isEmpty());
        QCOMPARE(QCoro::waitFor(showCapturingError(&notifier, 8, QStringLiteral("y"))), QString());
        QCOMPARE(notifier.shown().size(), 1);
        QCOMPARE(notifier.shown().constFirst().id, 8);
        // requestPermission() answers whatever was set last.
        notifier.setPermissionGranted(false);
        QCOMPARE(QCoro::waitFor(notifier.requestPermission()), false);
        QSignalSpy activated(&notifier, &DesktopNotifier::activated);
        notifier.click(QStringLiteral("announcement"));
        QCOMPARE(activated.at(0).at(0).toString(), QStringLiteral("announcement"));
    }

    void launchAtLoginNeedsSetup()
    {
        FakeLaunchAtLogin launch;
        // enable() fails until setup() has been given a name and a path.
        QVERIFY(!launch.enable());
        launch.setup(QStringLiteral("Quorvane"), QStringLiteral("/usr/bin/quorvane"));
        QVERIFY(launch.enable());
        QVERIFY(launch.isEnabled());
        // refuseChanges makes disable() fail and leaves the item enabled.
        launch.refuseChanges(true);
        QVERIFY(!launch.disable());
        QVERIFY(launch.isEnabled());

        FakeLaunchAtLogin failing;
        // failSetup makes the next setup() throw with that message, and the fake stays not set up.
        failing.failSetup(QStringLiteral("no login items"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, failing.setup(QStringLiteral("Quorvane"), QStringLiteral("/x")));
        QVERIFY(!failing.isSetUp());
    }

    void urlOpenerOpensOnlyWhatItCan()
    {
        FakeUrlOpener opener;
        QVERIFY(opener.open(QUrl(QStringLiteral("https://quorvane.com/terms"))));
        // After setCanOpen(false), canOpen and open both answer false, and only the URL opened
        // before is recorded.
        opener.setCanOpen(false);
        QVERIFY(!opener.canOpen(QUrl(QStringLiteral("https://quorvane.com/privacy-policy"))));
        QVERIFY(!opener.open(QUrl(QStringLiteral("https://quorvane.com/privacy-policy"))));
        QCOMPARE(opener.opened(), QList<QUrl>{QUrl(QStringLiteral("https://quorvane.com/terms"))});
    }

    void imagePickerAnswersWhenReleased()
    {
        FakeImagePicker picker;
        picker.setAnswer(QStringLiteral("/tmp/logo.png"));
        picker.gate().close();
        // The closed gate holds this pick, so one waiter is counted until the gate opens and the
        // answer comes through.
        QCoro::Task<std::optional<QString>> picking = picker.pickImage();
        QCOMPARE(picker.gate().waitingCount(), 1);
        picker.gate().open();
        QCOMPARE(QCoro::waitFor(std::move(picking)), std::optional<QString>(QStringLiteral("/tmp/logo.png")));
        // A std::nullopt answer acts as a cancelled pick; pickCount counts both picks, held or
        // not.
        picker.setAnswer(std::nullopt);
        QCOMPARE(QCoro::waitFor(picker.pickImage()), std::nullopt);
        QCOMPARE(picker.pickCount(), 2);
    }

    void appInfoAndClipboard()
    {
        FakeAppInfo info;
        info.setVersion(QStringLiteral("2.0.0"));
        QCOMPARE(info.version(), QStringLiteral("2.0.0"));
        // Once failing, buildNumber() throws, while version() was read before the switch.
        info.setFailing(true);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, info.buildNumber());

        FakeClipboard clipboard;
        clipboard.setText(QStringLiteral("a"));
        // text() gives the last copy, and copies() keeps every copy in order.
        clipboard.setText(QStringLiteral("b"));
        QCOMPARE(clipboard.text(), QStringLiteral("b"));
        QCOMPARE(clipboard.copies(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }
};

QTEST_MAIN(TestPlatformFakes)
#include "tst_platform_fakes.moc"
