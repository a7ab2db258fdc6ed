/*
 * Data-driven tests for the two static checks in AutoUpdateCheck. One table pairs a published and
 * a running version with whether the published one should count as newer. The other feeds raw
 * manifest bytes with a running version and expects either a download address or no offer at all.
 * Each test slot fetches its row's columns and compares them with what the check returns.
 */
#include "services/auto_update_check.h"

#include <QTest>

using namespace quorvane;

class TestAutoUpdateCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isNewer_data()
    {
        QTest::addColumn<QString>("published");
        QTest::addColumn<QString>("running");
        QTest::addColumn<bool>("newer");
        QTest::newRow("same") << "1.4.2" << "1.4.2" << false;
        QTest::newRow("fourth part ignored") << "1.4.2.7" << "1.4.2" << false;
        QTest::newRow("major") << "2" << "1.9.9" << true;
        QTest::newRow("minor") << "1.5.0" << "1.4.9" << true;
        QTest::newRow("older") << "1.4.1" << "1.4.2" << false;
        // Missing parts count as zero, so 1.4 compares as 1.4.0 and is not newer.
        QTest::newRow("short equals padded") << "1.4" << "1.4.0" << false;
        // The part "0-rc1" reads as zero, so 1.4.0-rc1 equals 1.4.0 and is not offered over it.
        QTest::newRow("rc counts as zero") << "1.4.0-rc1" << "1.4.0" << false;
        // The empty middle part counts as zero: 1..3 becomes 1.0.3, which is above 1.0.2.
        QTest::newRow("empty part") << "1..3" << "1.0.2" << true;
    }

    void isNewer()
    {
        QFETCH(QString, published);
        QFETCH(QString, running);
        QFETCH(bool, newer);
        QCOMPARE(AutoUpdateCheck::isNewer(published, running), newer);
    }

    void manifest_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("address"); // "" = no offer
        // When both keys hold text, the OS-specific url_linux wins over the general url.
        QTest::newRow("os address") << QByteArray("{\"version\":\"1.5.0\",\"url_linux\":\"https://x/l\",\"url\":\"https://x/any\"}")
                                    << "1.4.9" << "https://x/l";
        QTest::newRow("general address") << QByteArray("{\"version\":\"1.5.0\",\"url\":\"https://x/any\"}") << "1.4.9"
                                         << "https://x/any";
        QTest::newRow("null os key falls back") << QByteArray("{\"version\":\"1.5.0\",\"url_linux\":null,\"url\":\"https://x/any\"}")
                                                << "1.4.9" << "https://x/any";
        QTest::newRow("not newer") << QByteArray("{\"version\":\"1.4.2\",\"url\":\"https://x\"}") << "1.4.2" << "";
        QTest::newRow("empty version") << QByteArray("{\"version\":\"\",\"url\":\"https://x\"}") << "1.0.0" << "";
        QTest::newRow("no address") << QByteArray("{\"version\":\"9.0.0\"}") << "1.0.0" << "";
        QTest::newRow("version not text") << QByteArray("{\"version\":2,\"url\":\"https://x\"}") << "1.0.0" << "";
        QTest::newRow("address not text") << QByteArray("{\"version\":\"2.0.0\",\"url\":[\"https://x\"]}") << "1.0.0" << "";
        QTest::newRow("array") << QByteArray("[1,2]") << "1.0.0" << "";
        QTest::newRow("not json") << QByteArray("<html>") << "1.0.0" << "";
        QTest::newRow("truncated") << QByteArray("{\"version\":\"2.0.0\",\"url\":\"ht") << "1.0.0" << "";
    }

    void manifest()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, running);
        QFETCH(QString, address);
        const auto offer = AutoUpdateCheck::offerFromManifest(body, running);
        // An empty address column means no offer is expected, and nothing else is checked.
        if (address.isEmpty()) {
            QVERIFY(!offer);
            return;
        }
        QVERIFY(offer);
        QCOMPARE(offer->downloadAddress, address);
        // The offer carries back the running version it was compared against.
        QCOMPARE(offer->runningVersion, running);
    }
};

QTEST_GUILESS_MAIN(TestAutoUpdateCheck)
#include "tst_auto_update_check.moc"
