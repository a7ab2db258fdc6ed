/*
 * Checks the rules that turn typed subdomain and custom-domain input into the value sent, or
 * refuse it. Both rules trim and lower-case first. A subdomain is one label of 1 to 63 ASCII
 * letters, digits or hyphens that neither starts nor ends with a hyphen. A custom domain is a bare
 * host name of at least two such labels and at most 253 characters. Blank input removes the custom
 * domain but refuses a subdomain.
 */
#include "models/domain_rules.h"

#include <QTest>

using namespace quorvane;

class TestDomainRules final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void subdomain_data()
    {
        QTest::addColumn<QString>("input");
        // For a subdomain an empty expected value marks a refused input, since no valid subdomain
        // is empty.
        QTest::addColumn<QString>("sent"); // empty: refused
        QTest::newRow("plain") << "mystore" << "mystore";
        QTest::newRow("trimmed and lowered") << "  My-Store1 " << "my-store1";
        QTest::newRow("one character") << "a" << "a";
        QTest::newRow("63 characters") << QString(63, u'a') << QString(63, u'a');
        // One character past the 63-character label limit is refused.
        QTest::newRow("64 characters") << QString(64, u'a') << "";
        QTest::newRow("leading hyphen") << "-shop" << "";
        QTest::newRow("trailing hyphen") << "shop-" << "";
        QTest::newRow("dot") << "my.shop" << "";
        QTest::newRow("underscore") << "my_shop" << "";
        QTest::newRow("space inside") << "my shop" << "";
        QTest::newRow("non-ASCII letter") << QStringLiteral("caf\u00e9") << "";
        // Whitespace-only input trims to empty and is refused.
        QTest::newRow("empty") << "   " << "";
    }
    void subdomain()
    {
        QFETCH(QString, input);
        QFETCH(QString, sent);
        const std::optional<QString> result = domain_rules::normalizeSubdomain(input);
        if (sent.isEmpty())
            QVERIFY(!result);
        else
            QCOMPARE(result.value_or(QStringLiteral("<refused>")), sent);
    }

    void customDomain_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("sent");
        // Blank input is accepted as an empty value, meaning the custom domain is removed, unlike
        // a blank subdomain.
        QTest::newRow("empty removes") << "  " << true << "";
        QTest::newRow("host") << "Shop.Example.COM " << true << "shop.example.com";
        // A single label is refused; at least one dot is required.
        QTest::newRow("single label") << "localhost" << false << "";
        QTest::newRow("scheme") << "https://shop.example.com" << false << "";
        QTest::newRow("path") << "shop.example.com/store" << false << "";
        QTest::newRow("port") << "shop.example.com:8080" << false << "";
        QTest::newRow("space") << "shop example.com" << false << "";
        QTest::newRow("empty label") << "shop..example.com" << false << "";
        QTest::newRow("trailing dot") << "shop.example.com." << false << "";
        QTest::newRow("hyphen edge") << "-shop.example.com" << false << "";
        // Four labels of 61 letters each with a dot make 248 characters, so 5 more letters give
        // exactly 253, the longest accepted, and 6 give 254, which is refused.
        const QString labels = QString(QString(61, u'a') + u'.').repeated(4);
        QTest::newRow("253 characters") << labels + QString(5, u'b') << true << labels + QString(5, u'b');
        QTest::newRow("254 characters") << labels + QString(6, u'b') << false << "";
    }
    void customDomain()
    {
        QFETCH(QString, input);
        QFETCH(bool, accepted);
        QFETCH(QString, sent);
        const std::optional<QString> result = domain_rules::normalizeCustomDomain(input);
        QCOMPARE(result.has_value(), accepted);
        if (accepted)
            QCOMPARE(*result, sent);
    }
};

QTEST_GUILESS_MAIN(TestDomainRules)
#include "tst_domain_rules.moc"
