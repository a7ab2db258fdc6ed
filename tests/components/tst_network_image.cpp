/*
 * Drives NetworkImage against a loopback HTTP server to check its Loading, Loaded, Broken and
 * Empty states, its accessibility state and the process-wide ImageCache. ImageServer answers each
 * complete request with a fixed PNG, plain text or a 404, and it counts those requests. That count
 * proves that two concurrent loads and one later load of a URL reach the network once, while a
 * failed URL is fetched again. init clears the shared cache before every test so that earlier
 * downloads cannot satisfy later ones.
 */
#include "components/image_cache.h"
#include "components/network_image.h"
#include "theme/app_theme.h"

#include <QAccessible>
#include <QBuffer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace quorvane;

namespace {

// A tiny HTTP server on the loopback interface: /ok.png is a red 8 × 4
// image, /garbage is text, anything else is 404.
class ImageServer final : public QObject
{
public:
    // Incremented only once a request's headers are complete; the tests compare it against
    // expected network fetches.
    int requests = 0;
    QTcpServer server;

    ImageServer()
    {
        // The PNG is encoded once, in memory, and served for every /ok.png request.
        QImage img(8, 4, QImage::Format_ARGB32);
        img.fill(Qt::red);
        QBuffer buffer(&m_png);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "PNG");
        // Each connection handler uses the socket as its context, so its lambdas go away when the
        // socket is deleted after disconnecting.
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // Listens on any free loopback port; url() reads the port back.
        server.listen(QHostAddress::LocalHost);
    }

    QString url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(QLatin1String(path));
    }

private:
    void answer(QTcpSocket *socket)
    {
        const QByteArray request = socket->readAll();
        // Nothing is answered until the blank line ending the headers has arrived.
        if (!request.contains("\r\n\r\n"))
            return;
        ++requests;
        // The second space-separated token of the request line is the path, e.g. "GET /ok.png
        // HTTP/1.1" gives "/ok.png"; with no such token value(1) is empty and the reply is a 404.
        const QByteArray path = request.split(' ').value(1);
        QByteArray status = "200 OK";
        QByteArray body;
        QByteArray type = "image/png";
        if (path == "/ok.png") {
            body = m_png;
        } else if (path == "/garbage") {
            body = "this is not an image";
            type = "text/plain";
        } else {
            status = "404 Not Found";
            body = "missing";
            type = "text/plain";
        }
        // Content-Length and Connection: close tell the client where the body ends, and the socket
        // is closed right after writing.
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size())
                      + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QByteArray m_png;
};

} // namespace

class NetworkImageTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { AppTheme::darkTheme().applyTo(*qApp); }
    void init() { ImageCache::instance().clear(); }

    void states_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("finalState");
        QTest::newRow("image") << QStringLiteral("/ok.png") << int(NetworkImage::State::Loaded);
        QTest::newRow("not found") << QStringLiteral("/missing.png") << int(NetworkImage::State::Broken);
        QTest::newRow("not an image") << QStringLiteral("/garbage") << int(NetworkImage::State::Broken);
    }

    void states()
    {
        QFETCH(QString, path);
        QFETCH(int, finalState);
        ImageServer server;
        QVERIFY(server.server.isListening());
        NetworkImage image;
        image.resize(64, 64);
        image.show();
        image.setAddress(server.url(path.toLatin1().constData()));
        // Read before any event-loop turn, so the download cannot have finished yet.
        QCOMPARE(image.state(), NetworkImage::State::Loading);
        QVERIFY(QAccessible::queryAccessibleInterface(&image)->state().busy);
        // Spins the event loop until the server has answered and the state has settled.
        QTRY_COMPARE(int(image.state()), finalState);
        if (finalState == int(NetworkImage::State::Loaded))
            QCOMPARE(image.image().size(), QSize(8, 4));
        QCOMPARE(QAccessible::queryAccessibleInterface(&image)->role(), QAccessible::Graphic);
    }

    void addressesThatCannotLoad_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("state");
        QTest::newRow("empty") << QString() << int(NetworkImage::State::Empty);
        QTest::newRow("not an address") << QStringLiteral("not an address") << int(NetworkImage::State::Broken);
        // A file: URL goes straight to Broken; like the other rows, it must start no cache
        // download.
        QTest::newRow("file scheme") << QStringLiteral("file:///etc/passwd") << int(NetworkImage::State::Broken);
    }

    void addressesThatCannotLoad()
    {
        QFETCH(QString, address);
        QFETCH(int, state);
        NetworkImage image;
        image.setAddress(address);
        QCOMPARE(int(image.state()), state);
        QVERIFY(!ImageCache::instance().isLoading(image.url()));
    }

    void cachedForTheProcessAndFetchedOnce()
    {
        ImageServer server;
        const QString url = server.url("/ok.png");
        NetworkImage first;
        NetworkImage second;
        first.setAddress(url);
        // Set before the event loop runs, so the second image joins the download in flight instead
        // of starting another, which keeps requests at 1.
        second.setAddress(url); // while the first download runs
        QTRY_COMPARE(first.state(), NetworkImage::State::Loaded);
        QTRY_COMPARE(second.state(), NetworkImage::State::Loaded);
        QCOMPARE(server.requests, 1);

        NetworkImage third;
        third.setAddress(url);
        // No QTRY here: a cached URL becomes Loaded synchronously inside setAddress.
        QCOMPARE(third.state(), NetworkImage::State::Loaded); // at once, from the cache
        QCOMPARE(server.requests, 1);
    }

    void failuresAreTriedAgain()
    {
        ImageServer server;
        NetworkImage image;
        image.setAddress(server.url("/missing.png"));
        QTRY_COMPARE(image.state(), NetworkImage::State::Broken);
        // A failed result is not cached, so asking again for the same URL reaches the server a
        // second time and requests becomes 2.
        image.setAddress(server.url("/missing.png"));
        QTRY_COMPARE(image.state(), NetworkImage::State::Broken);
        QCOMPARE(server.requests, 2);
    }

    void imageGoneBeforeTheDownloadEnds()
    {
        ImageServer server;
        // Spies on the cache, not the widget, because the widget is destroyed before the reply
        // arrives.
        QSignalSpy finished(&ImageCache::instance(), &ImageCache::finished);
        {
            NetworkImage image;
            image.setAddress(server.url("/ok.png"));
        }
        QVERIFY(finished.wait());
        // The download outlives the widget that started it and still fills the cache.
        QVERIFY(ImageCache::instance().cached(QUrl(server.url("/ok.png"))).has_value());
    }
};

QTEST_MAIN(NetworkImageTest)
#include "tst_network_image.moc"
