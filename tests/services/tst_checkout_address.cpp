/*
 * Checks checkoutAddress, which turns a panel address, a client secret, an amount in cents and a
 * token into one URL with four query fields in a fixed order. Plain input gives an exact string.
 * Awkward secrets and tokens must each read back intact from their own field. Panels that are not
 * web addresses give an empty string.
 */
#include "services/checkout_address.h"

#include <QTest>
#include <QUrl>
#include <QUrlQuery>

using namespace quorvane;

class TestCheckoutAddress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plainValues()
    {
        // 2500 cents is written as amount=25.00, and the result carries the path "/" even though
        // the panel address has none.
        QCOMPARE(checkoutAddress(QStringLiteral("https://panel.example"), QStringLiteral("pi_1_secret_2"), 2500,
                                 QStringLiteral("tok")),
                 QStringLiteral("https://panel.example/?qv_stripe_mobile_checkout=1&client_secret=pi_1_secret_2"
                                "&amount=25.00&qv_token=tok"));
    }

    // Whatever the secret and token hold, each stays inside its own field.
    void valuesSurviveTheRoundTrip_data()
    {
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("token");
        QTest::newRow("ampersand and equals") << "pi&amount=0.01" << "t=1&x";
        QTest::newRow("hash cuts nothing") << "pi#frag" << "tok#1";
        QTest::newRow("plus is not a space") << "a+b c" << "+/+";
        QTest::newRow("percent") << "50%25" << "%";
        QTest::newRow("unicode") << QString::fromUtf8("sécret") << QString::fromUtf8("токен");
        QTest::newRow("empty token") << "pi" << "";
    }

    void valuesSurviveTheRoundTrip()
    {
        QFETCH(QString, secret);
        QFETCH(QString, token);
        // 2001 cents must read back as 20.01; this panel already ends with a slash, and the path
        // must still come out as a single "/".
        const QString address = checkoutAddress(QStringLiteral("http://127.0.0.1:8787/"), secret, 2001, token);
        const QUrl url(address, QUrl::StrictMode);
        QVERIFY2(url.isValid(), qPrintable(address));
        QVERIFY(url.fragment().isEmpty());
        QCOMPARE(url.path(), QStringLiteral("/"));
        const QUrlQuery query(url);
        QList<QString> keys;
        // The keys are collected in order, so the comparison also catches a value that leaked into
        // an extra field, such as the secret "pi&amount=0.01" adding a second amount.
        for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
            keys << key;
        QCOMPARE(keys, (QList<QString>{QStringLiteral("qv_stripe_mobile_checkout"), QStringLiteral("client_secret"),
                                        QStringLiteral("amount"), QStringLiteral("qv_token")}));
        // "+" would read back as a space in a form decoder: it must be sent encoded.
        QVERIFY(!url.query(QUrl::FullyEncoded).contains(u'+'));
        QCOMPARE(query.queryItemValue(QStringLiteral("client_secret"), QUrl::FullyDecoded), secret);
        QCOMPARE(query.queryItemValue(QStringLiteral("qv_token"), QUrl::FullyDecoded), token);
        // The default decoding is enough here because the amount holds only digits and a dot.
        QCOMPARE(query.queryItemValue(QStringLiteral("amount")), QStringLiteral("20.01"));
    }

    void onlyWebPanels_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::newRow("file") << "file:///etc";
        QTest::newRow("javascript") << "javascript:alert(1)";
        QTest::newRow("no host") << "https://";
        QTest::newRow("empty") << "";
    }

    void onlyWebPanels()
    {
        QFETCH(QString, panel);
        QCOMPARE(checkoutAddress(panel, QStringLiteral("pi"), 2500, QStringLiteral("tok")), QString());
    }
};

QTEST_GUILESS_MAIN(TestCheckoutAddress)
#include "tst_checkout_address.moc"
