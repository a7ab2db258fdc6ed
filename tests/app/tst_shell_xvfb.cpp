// The real window on a real (virtual) X server, with this OS's platform
// services: there is no tray host on a bare Xvfb, so the tray's absence is
// said in one calm line and does not stop the UI.
#include "app/application.h"
#include "app/main_window.h"
#include "navigation/navigator.h"
#include "app/quorvane_app.h"
#include "platform/native_platform.h"
#include "support/stdout_capture.h"
#include "support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace quorvane;

class TestShellXvfb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowOnXServer()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        const auto platform = createNativePlatform();
        QuorvaneApp app(platform->services());
        testing::StdoutCapture out;
        testing::await(app.start());
        QPointer<MainWindow> window = app.window();
        QTRY_VERIFY(window->isVisible()); // the final set-up shows it once the loop runs
        QVERIFY(QTest::qWaitForWindowExposed(window));

        QCOMPARE(window->windowTitle(), QStringLiteral("Quorvane"));
        QCOMPARE(window->windowHandle()->size(), QSize(480, 820));
        window->windowHandle()->resize(1000, 400);
        QTRY_COMPARE(window->size(), QSize(480, 820));

        // The splash: logo centred on the page background.
        QCOMPARE(window->navigator()->top()->objectName(), QStringLiteral("splashScreen"));
        const QImage shot = window->grab().toImage();
        QCOMPARE(shot.size(), QSize(480, 820));
        QCOMPARE(shot.pixelColor(10, 10), QColor(0x12, 0x12, 0x12));
        QVERIFY(shot.pixelColor(240, 410) != QColor(0x12, 0x12, 0x12));
        QCOMPARE(shot.pixelColor(240, 410 - 100), QColor(0x12, 0x12, 0x12)); // 160 × 160 only
        const QString output = qEnvironmentVariable("QUORVANE_TEST_OUTPUT");
        if (!output.isEmpty())
            QVERIFY(shot.save(QDir(output).filePath(QStringLiteral("shell_splash.png"))));

        // The tray is looked for once the first frame is on screen.
        const bool logged = QTest::qWaitFor([&] { return !out.peek().isEmpty(); });
        const QByteArray log = out.text();
        QVERIFY(logged);
        QVERIFY2(log.startsWith("No system tray: closing the window quits Quorvane\n"), log.constData());

        // A bare X server has no tray: closing the window ends the app rather
        // than hiding it beyond reach.
        QSignalSpy quitting(&app, &QuorvaneApp::quitting);
        QVERIFY(!window->close());
        QVERIFY(quitting.wait(10000));
        QTRY_VERIFY(!window);
    }
};

int main(int argc, char **argv)
{
    Application app(argc, argv);
    TestShellXvfb test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_shell_xvfb.moc"
