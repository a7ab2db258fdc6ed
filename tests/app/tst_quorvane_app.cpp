/*
 * Start-up of QuorvaneApp is driven against fake platform services and checked step by step.
 * Start-up asks for notification permission, registers launch at login and puts up the splash
 * before the window is shown, and the tray only after the first frame. The window keeps a fixed
 * size, and closing hides it when there is a tray and quits when there is none. The tray menu, the
 * test toast and quitting are checked too, along with how each failure is logged or ends the
 * start. Each test gets a fresh Platform and a reset Registry and notification service from init.
 * The image-plugin test must run first, because Qt looks through those plugins once per process.
 */
#include "app/main_window.h"
#include "navigation/navigator.h"
#include "app/quorvane_app.h"
#include "app/tray_controller.h"
#include "fakes/fake_app_info.h"
#include "fakes/fake_credential_store.h"
#include "fakes/fake_desktop_notifier.h"
#include "fakes/fake_gate.h"
#include "fakes/fake_launch_at_login.h"
#include "fakes/fake_preferences_store.h"
#include "fakes/process_lifetime.h"
#include "fakes/fake_tray_icon.h"
#include "providers/registry.h"
#include "screens/splash_screen.h"
#include "services/desktop_notification_service.h"
#include "support/stdout_capture.h"
#include "support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// A notifier whose permission request the test can hold open.
class HeldPermissionNotifier final : public DesktopNotifier
{
public:
    // Each request is counted, then the coroutine waits on the gate. A closed gate keeps start()
    // suspended here until the test opens it, and the answer is always true.
    QCoro::Task<bool> requestPermission() override
    {
        ++requests;
        co_await gate.wait();
        co_return true;
    }
    QCoro::Task<void> show(int, QString, QString, QString) override { co_return; }

    FakeGate gate;
    int requests = 0;
};

// The tray, notifier, launch-at-login and app info are members made new with each Platform. The
// two stores are references handed out by forProcessLifetime, not members.
struct Platform
{
    FakeTrayIcon tray;
    FakeDesktopNotifier notifier;
    FakeLaunchAtLogin launchAtLogin;
    FakeAppInfo appInfo;
    FakeCredentialStore &credentials = forProcessLifetime<FakeCredentialStore>();
    FakePreferencesStore &preferences = forProcessLifetime<FakePreferencesStore>();

    // A null argument falls back to the fake notifier. To get a real null,
    // failureBeforeTheUiEndsTheStartUp clears the field in the returned struct afterwards.
    PlatformServices services(DesktopNotifier *desktopNotifier = nullptr)
    {
        PlatformServices s;
        s.credentials = &credentials;
        s.preferences = &preferences;
        s.trayIcon = &tray;
        s.desktopNotifier = desktopNotifier ? desktopNotifier : &notifier;
        s.launchAtLogin = &launchAtLogin;
        s.appInfo = &appInfo;
        return s;
    }
};

// Nothing awaits this task. It runs until its first suspension, such as the held permission
// request, and then returns, so the test can inspect a half-started app. An exception from start()
// sets *failed instead of leaving the coroutine.
QCoro::Task<void> startSwallowing(QuorvaneApp *app, bool *failed)
{
    try {
        co_await app->start();
    } catch (...) {
        *failed = true;
    }
}

// Whether any of Qt's image-format plugins is mapped into this process.
bool imagePluginLoaded()
{
    // The process's memory map exists only on Linux. When it cannot be opened the answer is true,
    // so the check that no plugin is loaded fails rather than passing unchecked.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return true;
    // Any mapped path containing "/imageformats/" counts, so a single plugin from that folder is
    // enough.
    return maps.readAll().contains("/imageformats/");
}

// What Qt's plugin loader says while installed: it names each plugin folder
// it looks through (even one whose plugins it only reads the metadata of).
QStringList g_pluginLoaderLines;
QtMessageHandler g_previousHandler = nullptr;

void keepPluginLoaderLines(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Lines from qt.core.plugin categories are kept and not passed on; every other message goes to
    // the previously installed handler, if there was one.
    if (context.category && QByteArrayView(context.category).startsWith("qt.core.plugin"))
        g_pluginLoaderLines.append(message);
    else if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

class TestQuorvaneApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        Registry::reset();
        DesktopNotificationService::reset();
        // A new Platform per test means tray calls, shown toasts and failures set by one test do
        // not reach the next.
        m_platform = std::make_unique<Platform>();
        m_platform->appInfo.setAppName(QStringLiteral("Quorvane"));
        m_platform->appInfo.setExecutablePath(QStringLiteral("/opt/quorvane/quorvane"));
    }

    // First in this program: Qt looks through the image-format plugins once
    // per process. An image read by file name (or even as a named format)
    // has it read every plugin's metadata, and load every plugin, before the
    // first frame.
    void theStartReadsNoImagePlugin()
    {
        QVERIFY(!imagePluginLoaded());
        // With the factory loader's debug output on, each plugin folder it looks through is logged
        // and caught by keepPluginLoaderLines.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.core.plugin.factoryloader.debug=true"));
        g_previousHandler = qInstallMessageHandler(keepPluginLoaderLines);
        // The splash stays up (the sign-in screen reads images of its own)
        // until the tray icon, set up after the first frame, is in.
        m_platform->credentials.holdReads();
        {
            // The app lives in this block, so it is destroyed before the handler is restored and
            // the memory map is read. The check then covers everything the start did, up to the
            // tray icon set after the first frame.
            QuorvaneApp app(m_platform->services());
            testing::await(app.start());
            QTRY_VERIFY(app.window()->isVisible());
            QTRY_VERIFY(!m_platform->tray.icon().isNull());
            QCOMPARE(app.window()->navigator()->top()->objectName(), QStringLiteral("splashScreen"));
        }
        qInstallMessageHandler(g_previousHandler);
        QLoggingCategory::setFilterRules(QString());
        // The map is read before the held credential reads are released, so nothing that follows
        // the release is counted.
        const bool loaded = imagePluginLoaded();
        m_platform->credentials.releaseReads();
        QVERIFY(!loaded);
        // The loader does speak here (the platform's and accessibility's plugins).
        QVERIFY(!g_pluginLoaderLines.isEmpty());
        // On failure the message shows every loader line that was kept, so the folder that was
        // searched can be seen.
        QVERIFY2(g_pluginLoaderLines.filter(QStringLiteral("imageformats")).isEmpty(),
                 qPrintable(g_pluginLoaderLines.join(u'\n')));
    }

    void startUpRunsInOrder()
    {
        HeldPermissionNotifier notifier;
        notifier.gate.close();
        QuorvaneApp app(m_platform->services(&notifier));
        bool failed = false;
        // start() runs up to the held permission request and returns here with the app half
        // started.
        startSwallowing(&app, &failed);

        // Waiting for the notification permission: nothing else has happened yet.
        QCOMPARE(notifier.requests, 1);
        QVERIFY(!app.window());
        QVERIFY(m_platform->tray.calls().isEmpty());
        QVERIFY(!m_platform->launchAtLogin.isSetUp());

        // Opening the gate resumes start() at once. By the time this returns, the window exists
        // with the splash on top, but it is not yet shown and does not yet prevent closing.
        notifier.gate.open();
        QVERIFY(!failed);
        QVERIFY(app.window());
        // Launch at login and the splash come before the window's final set-up;
        // the tray only after the first frame.
        QVERIFY(m_platform->tray.calls().isEmpty());
        QVERIFY(m_platform->launchAtLogin.isSetUp());
        QCOMPARE(app.window()->navigator()->top()->objectName(), QStringLiteral("splashScreen"));
        QVERIFY(!app.window()->isVisible());
        QVERIFY(!app.window()->preventsClose());

        // Only once the window is shown does it prevent closing, and the tray calls then follow in
        // this order: icon, tool tip, menu.
        QTRY_VERIFY(app.window()->isVisible());
        QVERIFY(app.window()->preventsClose());
        QTRY_COMPARE(m_platform->tray.calls(),
                     (QStringList{QStringLiteral("setIcon"), QStringLiteral("setToolTip"), QStringLiteral("setContextMenu")}));
    }

    void theTrayIsSetUpAfterTheFirstFrame_data()
    {
        QTest::addColumn<bool>("trayPresent");
        QTest::newRow("tray") << true;
        QTest::newRow("no tray") << false;
    }

    // Finding the tray takes the session bus, which the first frame does not
    // need: the icon (or the note that there is none) follows that frame.
    void theTrayIsSetUpAfterTheFirstFrame()
    {
        QFETCH(bool, trayPresent);
        // Failing the icon setter stands for a desktop with no tray.
        if (!trayPresent)
            m_platform->tray.failOn(FakeTrayIcon::Setter::Icon);
        auto app = std::make_unique<QuorvaneApp>(m_platform->services());
        StdoutCapture out;
        testing::await(app->start());
        auto *splash = qobject_cast<SplashScreen *>(app->window()->navigator()->top());
        QVERIFY(splash);
        int framesSeen = 0;
        QStringList callsAtFirstFrame;
        QByteArray logAtFirstFrame;
        bool closeQuitsAtFirstFrame = false;
        // State is recorded on the first painted frame only; later frames just add to the count.
        connect(splash, &SplashScreen::firstFramePainted, this, [&] {
            if (framesSeen++ == 0) {
                callsAtFirstFrame = m_platform->tray.calls();
                logAtFirstFrame = out.peek();
                closeQuitsAtFirstFrame = app->window()->closeQuits();
            }
        });
        QTRY_VERIFY(framesSeen > 0);
        QVERIFY2(callsAtFirstFrame.isEmpty(), qPrintable(callsAtFirstFrame.join(u',')));
        // Nothing may be logged by then, not even the no-tray line, since the tray has not been
        // tried.
        QVERIFY2(logAtFirstFrame.isEmpty(), logAtFirstFrame.constData());
        // No tray is known yet: a close then must not hide the window beyond reach.
        QVERIFY(closeQuitsAtFirstFrame);

        QPointer<MainWindow> window = app->window();
        if (trayPresent) {
            QTRY_COMPARE(m_platform->tray.menuItems().size(), 4);
            QVERIFY(!m_platform->tray.icon().isNull());
            QCOMPARE(m_platform->tray.toolTip(), QStringLiteral("Quorvane"));
            QVERIFY(!window->closeQuits());
            // With a tray, nothing is watched; without one, exactly one watch is set, which lets a
            // tray that appears later be set up.
            QCOMPARE(m_platform->tray.watchCount(), 0);
            // Closing goes to the tray; the tray brings the window back.
            QVERIFY(!window->close());
            QVERIFY(window && !window->isVisible());
            m_platform->tray.chooseMenuItem(QStringLiteral("show"));
            QVERIFY(window->isVisible());
            const QByteArray log = out.text();
            QVERIFY2(!log.contains("No system tray") && !log.contains("Tray init failed"), log.constData());
        } else {
            // Output is polled until the no-tray line arrives, and the whole text must be that
            // single line.
            const bool logged = QTest::qWaitFor([&] { return !out.peek().isEmpty(); });
            QCOMPARE(out.text(), QByteArray("No system tray: closing the window quits Quorvane\n"));
            QVERIFY(logged);
            QVERIFY(window->closeQuits());
            QCOMPARE(m_platform->tray.watchCount(), 1);
            QSignalSpy quitting(app.get(), &QuorvaneApp::quitting);
            QVERIFY(!window->close());
            // Closing without a tray emits quitting and the window is then deleted, which nulls
            // the QPointer.
            QVERIFY(quitting.wait(2000));
            QVERIFY(!window);
        }
    }

    void windowOptions()
    {
        QuorvaneApp app(m_platform->services());
        testing::await(app.start());
        MainWindow *window = app.window();
        QTRY_VERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Quorvane"));
        QCOMPARE(window->size(), QSize(480, 820));
        // Minimum and maximum equal the size, so the window cannot be resized or maximized.
        QCOMPARE(window->minimumSize(), QSize(480, 820));
        QCOMPARE(window->maximumSize(), QSize(480, 820));
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(window->windowFlags() & Qt::WindowCloseButtonHint);

        window->resize(800, 600); // refused
        QCOMPARE(window->size(), QSize(480, 820));
        window->showMaximized();
        QCOMPARE(window->size(), QSize(480, 820));
    }

    void closingHidesAndShowBringsItBack()
    {
        QuorvaneApp app(m_platform->services());
        testing::await(app.start());
        QPointer<MainWindow> window = app.window();
        QTRY_VERIFY(window->isVisible());
        // The menu must be in place before closing. Until a tray is known, a close quits instead
        // of hiding.
        QTRY_COMPARE(m_platform->tray.menuItems().size(), 4); // the tray holds the icon
        QWidget *screen = window->navigator()->top();

        QVERIFY(!window->close());
        QVERIFY(window);
        QVERIFY(!window->isVisible());

        m_platform->tray.chooseMenuItem(QStringLiteral("show"));
        QVERIFY(window->isVisible());
        QCOMPARE(window->navigator()->top(), screen); // the same content
    }

    void trayMenu()
    {
        QuorvaneApp app(m_platform->services());
        testing::await(app.start());
        QTRY_COMPARE(m_platform->tray.menuItems().size(), 4);
        // Signed out: the plain icon at every size, no badge, no tint.
        const TrayIconPainter painter{TrayController::iconImage()};
        // The icon is compared at every pixel size the painter offers, each painted with 0 and
        // false.
        for (int size : TrayIconPainter::pixelSizes())
            QCOMPARE(m_platform->tray.iconImage(size), painter.paint(size, 0, false));
        QCOMPARE(m_platform->tray.toolTip(), QStringLiteral("Quorvane"));
        QCOMPARE(m_platform->tray.status(), TrayStatus::active);
        const QList<TrayMenuItem> expected{
            {TrayMenuItem::Kind::Normal, QStringLiteral("show"), QStringLiteral("Open Quorvane")},
            {TrayMenuItem::Kind::Normal, QStringLiteral("test_toast"), QStringLiteral("Send test toast")},
            {TrayMenuItem::Kind::Separator, QString(), QString()},
            {TrayMenuItem::Kind::Normal, QStringLiteral("quit"), QStringLiteral("Quit")},
        };
        QCOMPARE(m_platform->tray.menuItems(), expected);

        // A click on the icon only opens the menu.
        QTRY_VERIFY(app.window()->isVisible());
        app.window()->hide();
        // A click only pops up the menu, counted once, and leaves the hidden window hidden.
        m_platform->tray.click();
        QCOMPARE(m_platform->tray.popUpCount(), 1);
        QVERIFY(!app.window()->isVisible());

        // An unknown key does nothing, so the window stays hidden.
        m_platform->tray.chooseMenuItem(QStringLiteral("no_such_key"));
        QVERIFY(!app.window()->isVisible());
    }

    void testToastEntry()
    {
        QuorvaneApp app(m_platform->services());
        testing::await(app.start());
        // The capture starts after start(), so only the output of the menu choice is checked.
        StdoutCapture out;
        m_platform->tray.chooseMenuItem(QStringLiteral("test_toast"));
        QTRY_COMPARE(m_platform->notifier.shown().size(), 1);
        const auto shown = m_platform->notifier.shown().constFirst();
        QCOMPARE(shown.id, 1);
        QCOMPARE(shown.title, QStringLiteral("Test toast"));
        QVERIFY(shown.body.startsWith(QStringLiteral("If you see this, toasts are working. ")));
        QCOMPARE(shown.payload, QStringLiteral("announcement"));
        QVERIFY(out.text().contains("[DesktopNotif] show id=-1\n"));
    }

    void quitEndsEverything()
    {
        auto app = std::make_unique<QuorvaneApp>(m_platform->services());
        testing::await(app->start());
        QPointer<MainWindow> window = app->window();
        QTRY_VERIFY(window->isVisible());
        QSignalSpy quitting(app.get(), &QuorvaneApp::quitting);
        m_platform->tray.chooseMenuItem(QStringLiteral("quit"));
        // The tray is destroyed and the window hidden or gone before chooseMenuItem returns;
        // quitting follows, then the window's deletion.
        QVERIFY(m_platform->tray.isDestroyed());
        QVERIFY(!window || !window->isVisible());
        QVERIFY(quitting.wait(2000));
        QVERIFY(!window);
    }

    void trayFailureIsLoggedAndTheUiStillStarts_data()
    {
        QTest::addColumn<int>("failing");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("traced");
        // No tray is a normal desktop (stock GNOME): one calm line that says
        // what it means. Anything else is unexpected and carries the stack.
        const QByteArray noTray = "No system tray: closing the window quits Quorvane\n";
        // The failing setter is stored as an int and turned back into a Setter in the test. The
        // message decides the log line: "System tray unavailable" gives the calm line, while any
        // other message is logged as a tray failure followed by more lines.
        QTest::newRow("no tray, icon") << int(FakeTrayIcon::Setter::Icon) << "System tray unavailable"
                                       << QStringList{QStringLiteral("setIcon")} << noTray << false;
        QTest::newRow("no tray, menu") << int(FakeTrayIcon::Setter::ContextMenu) << "System tray unavailable"
                                       << QStringList{QStringLiteral("setIcon"), QStringLiteral("setToolTip"),
                                                      QStringLiteral("setContextMenu")}
                                       << noTray << false;
        QTest::newRow("unexpected") << int(FakeTrayIcon::Setter::Icon) << "Image unreadable"
                                    << QStringList{QStringLiteral("setIcon")}
                                    << QByteArray("Tray init failed: Image unreadable\n") << true;
    }

    void trayFailureIsLoggedAndTheUiStillStarts()
    {
        QFETCH(int, failing);
        QFETCH(QString, message);
        QFETCH(QStringList, calls);
        QFETCH(QByteArray, line);
        QFETCH(bool, traced);
        m_platform->tray.failOn(FakeTrayIcon::Setter(failing), message);
        QuorvaneApp app(m_platform->services());
        StdoutCapture out;
        testing::await(app.start());
        // The setters stop at the failing one: failing the icon leaves only setIcon, failing the
        // menu leaves all three.
        QTRY_COMPARE(m_platform->tray.calls(), calls); // the remaining steps are skipped
        const QByteArray log = out.text();
        QVERIFY2(log.startsWith(line), log.constData());
        // A calm line must be the whole output, while a traced failure must carry more after its
        // first line.
        if (!traced)
            QCOMPARE(log, line);
        else
            QVERIFY2(log.size() > line.size(), log.constData());
        // Launch at login and the visible window show that start-up went on past the tray failure.
        QVERIFY(m_platform->launchAtLogin.isSetUp());
        QVERIFY(app.window()->isVisible());
    }

    // Without a tray a hidden window could not come back: closing quits.
    void withoutATrayClosingQuits()
    {
        m_platform->tray.failOn(FakeTrayIcon::Setter::Icon);
        auto app = std::make_unique<QuorvaneApp>(m_platform->services());
        testing::await(app->start());
        QPointer<MainWindow> window = app->window();
        QTRY_VERIFY(window->isVisible());
        // Watched for once the first frame is on screen.
        QTRY_COMPARE(m_platform->tray.watchCount(), 1);
        QSignalSpy quitting(app.get(), &QuorvaneApp::quitting);
        QVERIFY(!window->close());
        QVERIFY(quitting.wait(2000));
        QVERIFY(!window);
    }

    // A tray that appears later takes the icon, and closing hides again.
    void aTrayAppearingLaterIsSetUp()
    {
        m_platform->tray.failOn(FakeTrayIcon::Setter::Icon);
        QuorvaneApp app(m_platform->services());
        testing::await(app.start());
        QPointer<MainWindow> window = app.window();
        QTRY_VERIFY(window->isVisible());
        QTRY_VERIFY(window->closeQuits());
        // The capture starts once the window quits on close, so only what the appearing tray logs
        // is checked, and that must be nothing.
        StdoutCapture out;
        m_platform->tray.appear();
        QVERIFY(!m_platform->tray.icon().isNull());
        QCOMPARE(m_platform->tray.menuItems().size(), 4);
        QVERIFY(out.text().isEmpty());
        QSignalSpy quitting(&app, &QuorvaneApp::quitting);
        QVERIFY(!window->close());
        QVERIFY(window);
        QVERIFY(!window->isVisible());
        // With the tray in place, closing hides the window and never quits.
        QCOMPARE(quitting.count(), 0);
        m_platform->tray.chooseMenuItem(QStringLiteral("show"));
        QVERIFY(window->isVisible());
    }

    void launchAtLoginRegistration()
    {
        QuorvaneApp app(m_platform->services());
        testing::await(app.start());
        QCOMPARE(m_platform->launchAtLogin.appName(), QStringLiteral("Quorvane"));
        QCOMPARE(m_platform->launchAtLogin.executablePath(), QStringLiteral("/opt/quorvane/quorvane"));
        // Start-up registers the name and path from app info but leaves launch at login switched
        // off.
        QVERIFY(!m_platform->launchAtLogin.isEnabled()); // registered, not switched on
    }

    void launchAtLoginFailureIsSilent()
    {
        m_platform->launchAtLogin.failSetup(QStringLiteral("no autostart folder"));
        QuorvaneApp app(m_platform->services());
        StdoutCapture out;
        testing::await(app.start());
        // A failing launch-at-login set-up prints nothing and the window comes up with its single
        // screen.
        QCOMPARE(out.text(), QByteArray());
        QVERIFY(app.window());
        QCOMPARE(app.window()->navigator()->depth(), 1);
    }

    void failureBeforeTheUiEndsTheStartUp()
    {
        PlatformServices services = m_platform->services();
        // Without a notifier, start() throws before any window is made.
        services.desktopNotifier = nullptr; // notifications cannot be set up
        QuorvaneApp app(services);
        bool failed = false;
        startSwallowing(&app, &failed);
        QVERIFY(failed);
        QVERIFY(!app.window());
    }

private:
    std::unique_ptr<Platform> m_platform;
};

QTEST_MAIN(TestQuorvaneApp)
#include "tst_quorvane_app.moc"
