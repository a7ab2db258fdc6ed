/*
 * Checks which addresses the opener accepts and that open passes accepted ones to
 * QDesktopServices. A sink registered as the handler for http, https, mailto, file and ftp
 * receives what would otherwise go to a browser or mail program, so nothing is launched and every
 * handed-over URL is seen; cleanup removes those handlers. One table drives both canOpen and open,
 * so the two must agree row by row.
 */
#include "platform/linux/desktop_services_url_opener.h"

#include <QDesktopServices>
#include <QTest>

using namespace quorvane;

// Receives the addresses QDesktopServices hands out, in place of a browser.
class UrlSink : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> received;

public Q_SLOTS:
    void handleUrl(const QUrl &url) { received.append(url); }
};

class TestDesktopServicesUrlOpener : public QObject
{
    Q_OBJECT

private:
    UrlSink m_sink;

private Q_SLOTS:
    void init()
    {
        // Emptied so that each row counts only its own handed-over URL.
        m_sink.received.clear();
        // QDesktopServices calls the handler by its method name.
        for (const QString &scheme : {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                                      QStringLiteral("file"), QStringLiteral("ftp")})
            QDesktopServices::setUrlHandler(scheme, &m_sink, "handleUrl");
    }

    void cleanup()
    {
        for (const QString &scheme : {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                                      QStringLiteral("file"), QStringLiteral("ftp")})
            QDesktopServices::unsetUrlHandler(scheme);
    }

    void canOpen_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("expected");
        QTest::newRow("https") << QStringLiteral("https://panel.quorvane.com/?qv_stripe_mobile_checkout=1&client_secret=x") << true;
        QTest::newRow("http") << QStringLiteral("http://127.0.0.1:8787/download") << true;
        QTest::newRow("upper-case scheme") << QStringLiteral("HTTPS://quorvane.com/terms") << true;
        QTest::newRow("mailto") << QStringLiteral("mailto:support@quorvane.com") << true;
        // A known scheme is not enough: https needs a host and mailto needs an address.
        QTest::newRow("https without host") << QStringLiteral("https://") << false;
        QTest::newRow("mailto without address") << QStringLiteral("mailto:") << false;
        // The sink would receive file and ftp too, so a refusal here shows the opener itself turns
        // them away.
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("ftp") << QStringLiteral("ftp://example.com/file") << false;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("no scheme") << QStringLiteral("quorvane.com/terms") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("invalid") << QStringLiteral("http://exa mple.com") << false;
    }

    void canOpen()
    {
        QFETCH(QString, address);
        QFETCH(bool, expected);
        const DesktopServicesUrlOpener opener;
        QCOMPARE(opener.canOpen(QUrl(address)), expected);
    }

    // Reuses canOpen's rows, so open returns the same answer canOpen gives.
    void openHandsOverWhatItCanOpen_data() { canOpen_data(); }

    void openHandsOverWhatItCanOpen()
    {
        QFETCH(QString, address);
        QFETCH(bool, expected);
        DesktopServicesUrlOpener opener;
        const QUrl url(address);
        QCOMPARE(opener.open(url), expected);
        if (expected) {
            QCOMPARE(m_sink.received.size(), 1);
            // The handed-over URL must compare equal to the one passed in.
            QCOMPARE(m_sink.received.constFirst(), url);
        } else {
            // A rejected address never reaches any registered handler.
            QVERIFY(m_sink.received.isEmpty());
        }
    }
};

QTEST_MAIN(TestDesktopServicesUrlOpener)
#include "tst_desktop_services_url_opener.moc"
