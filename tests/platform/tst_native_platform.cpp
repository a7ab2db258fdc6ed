/*
 * Checks that createNativePlatform() builds a platform whose services() hands out every service as
 * a non-null member. It also checks that a second call hands back the same objects rather than new
 * ones.
 */
#include "platform/app_info.h"
#include "platform/native_platform.h"

#include <QTest>

using namespace quorvane;

class TestNativePlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void providesEveryService()
    {
        const std::unique_ptr<NativePlatform> platform = createNativePlatform();
        QVERIFY(platform);
        // The returned PlatformServices is held by value; its members are tested for null and
        // later compared by identity.
        const PlatformServices services = platform->services();
        QVERIFY(services.credentials);
        QVERIFY(services.preferences);
        QVERIFY(services.launchAtLogin);
        QVERIFY(services.urlOpener);
        QVERIFY(services.clipboard);
        QVERIFY(services.imagePicker);
        QVERIFY(services.saveFilePicker);
        QVERIFY(services.appInfo);
        QVERIFY(services.desktopNotifier);
        QVERIFY(services.trayIcon);
        // The app info reached through the platform reports the same name as LinuxAppInfo does.
        QCOMPARE(services.appInfo->appName(), QStringLiteral("Quorvane"));
    }

    void servicesStayTheSameObjects()
    {
        const std::unique_ptr<NativePlatform> platform = createNativePlatform();
        const PlatformServices first = platform->services();
        const PlatformServices second = platform->services();
        // Only three members are compared; equal members show that services() does not rebuild
        // these services per call.
        QCOMPARE(first.credentials, second.credentials);
        QCOMPARE(first.desktopNotifier, second.desktopNotifier);
        QCOMPARE(first.trayIcon, second.trayIcon);
    }
};

QTEST_MAIN(TestNativePlatform)
#include "tst_native_platform.moc"
