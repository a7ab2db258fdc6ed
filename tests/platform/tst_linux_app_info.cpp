/*
 * Checks that LinuxAppInfo reports the name "Quorvane", the version and build number from
 * BuildSettings, and the absolute path of the running executable.
 */
#include "platform/linux/linux_app_info.h"

#include "config/build_settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTest>

using namespace quorvane;

class TestLinuxAppInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reportsTheBuildsIdentity()
    {
        const LinuxAppInfo info;
        QCOMPARE(info.appName(), QStringLiteral("Quorvane"));
        QCOMPARE(info.version(), BuildSettings::appVersion());
        // The non-empty checks keep two empty strings from passing the comparisons above.
        QVERIFY(!info.version().isEmpty());
        QCOMPARE(info.buildNumber(), BuildSettings::buildNumber());
        QVERIFY(!info.buildNumber().isEmpty());
    }

    void executablePathIsTheRunningProgram()
    {
        const LinuxAppInfo info;
        const QFileInfo file(info.executablePath());
        QVERIFY(file.isAbsolute());
        QVERIFY(file.isExecutable());
        // The name this test program is built under, so the path points at this very binary.
        QCOMPARE(file.fileName(), QStringLiteral("test_linux_app_info"));
    }
};

QTEST_GUILESS_MAIN(TestLinuxAppInfo)
#include "tst_linux_app_info.moc"
