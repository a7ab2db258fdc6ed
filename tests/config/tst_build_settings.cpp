/*
 * Checks that five build settings each give way to an environment variable and that the build
 * stamps in a version and a build number. The data function pairs each variable name with an
 * index, and the test maps that index to the matching BuildSettings getter, so one test body
 * covers all five. Each row captures the built-in value with the variable unset, then checks that
 * a set value wins and that a whitespace-only value falls back. It unsets the variable again at
 * the end, so later rows and tests start from the built-in values.
 */
#include "config/build_settings.h"

#include <QTest>

using namespace quorvane;

class TestBuildSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void environmentOverridesBuiltInValue_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<int>("which");
        QTest::newRow("panel") << QByteArray("QUORVANE_PANEL_BASE_URL") << 0;
        QTest::newRow("site") << QByteArray("QUORVANE_SITE_BASE_URL") << 1;
        QTest::newRow("storefront") << QByteArray("QUORVANE_STOREFRONT_DOMAIN") << 2;
        QTest::newRow("client id") << QByteArray("QUORVANE_GOOGLE_CLIENT_ID") << 3;
        QTest::newRow("auth url") << QByteArray("QUORVANE_GOOGLE_AUTH_URL") << 4;
    }

    void environmentOverridesBuiltInValue()
    {
        QFETCH(QByteArray, variable);
        QFETCH(int, which);
        // The lambda calls the getter anew each time, so each call sees the environment as it is
        // then; any index above 3 reaches googleAuthUrl.
        const auto read = [which] {
            switch (which) {
            case 0: return BuildSettings::panelBaseUrl();
            case 1: return BuildSettings::siteBaseUrl();
            case 2: return BuildSettings::storefrontDomain();
            case 3: return BuildSettings::googleClientId();
            default: return BuildSettings::googleAuthUrl();
            }
        };
        qunsetenv(variable.constData());
        const QString builtIn = read();
        // A non-empty built-in value lets the blank-variable check below tell a fallback apart
        // from an empty result.
        QVERIFY(!builtIn.isEmpty());

        qputenv(variable.constData(), "http://127.0.0.1:8787/");
        QCOMPARE(read(), QStringLiteral("http://127.0.0.1:8787")); // trailing slash dropped

        qputenv(variable.constData(), "   ");
        QCOMPARE(read(), builtIn); // blank means not set
        qunsetenv(variable.constData());
    }

    void versionComesFromTheBuild()
    {
        // The version must be exactly three dot-separated numbers: 1.4.2 passes, while 1.4 or
        // 1.4.2-beta fails.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(BuildSettings::appVersion()).hasMatch());
        QVERIFY(!BuildSettings::buildNumber().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBuildSettings)
#include "tst_build_settings.moc"
