// The application thread's libcurl session lives until the application object
// is destroyed, after its event loop and dispatcher. A request still running
// then must end quietly: the program is run as a child (this executable with
// QUORVANE_CURL_EXIT_CHILD set), quits while its requests wait for an answer,
// and the parent reads what it wrote on its way out.
#include "services/curl_session.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <cstdio>

using namespace quorvane;

namespace {

constexpr const char *childVariable = "QUORVANE_CURL_EXIT_CHILD";

QCoro::Task<void> postAndForget(QUrl url)
{
    CurlPost request;
    request.url = url;
    request.body = QByteArrayLiteral("action=never_answered");
    try {
        co_await CurlSession::post(std::move(request));
    } catch (...) {
    }
}

// A backend that takes requests and never answers; the loop ends once two
// have arrived, so both transfers are still running at exit (taking the first
// out leaves curl a time-out to re-arm for the second).
int runChild(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        return 3;
    int arrived = 0;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, &arrived] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &arrived] {
                if (socket->readAll().contains("never_answered") && ++arrived == 2)
                    QCoreApplication::exit(0);
            });
        }
    });
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()));
    postAndForget(url);
    postAndForget(url);
    const int rc = app.exec();
    std::fputs("child done\n", stderr);
    return rc;
}

} // namespace

class TestCurlSessionExit : public QObject
{
    Q_OBJECT

private slots:
    void runningRequestEndsQuietlyAtExit()
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
        // The coroutine of the request that never completes is left to the
        // end of the process by design; its frame is no leak worth reporting here.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray errors = child.readAllStandardError();
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY2(errors.contains("child done"), errors.constData());
        QVERIFY2(!errors.contains("Timers"), errors.constData());
        QVERIFY2(!errors.contains("QSocketNotifier"), errors.constData());
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(childVariable))
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestCurlSessionExit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_curl_session_exit.moc"
