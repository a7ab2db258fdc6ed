/*
 * Builds the request bodies the backend expects and hands them to CurlSession. Form fields are
 * URL-encoded. A file upload becomes a multipart head and tail, with the file's bytes between them
 * taken from disk. Form posts report to BackendReachability whether the backend answered. Requests
 * over Qt's HTTP layer use one cookieless access manager per thread.
 */
#include "services/http_transport.h"

#include "services/backend_reachability.h"
#include "services/curl_session.h"
#include "services/timeout_error.h"
#include "services/transport_error.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QPointer>
#include <QRandomGenerator>
#include <QThread>

namespace quorvane {

namespace {

// The session is the token header alone: cookies the web site sets are not
// kept, so one request never carries state another left behind.
class NoCookies final : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    // Refusing every cookie and handing none back means a Set-Cookie header never reaches a later
    // request.
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
};

} // namespace

QByteArray HttpTransport::quotedFileName(const QString &name)
{
    QByteArray bytes = name.toUtf8();
    // For example, the name a"b.png becomes a%22b.png. All other UTF-8 bytes pass through
    // unchanged.
    bytes.replace('"', "%22");
    bytes.replace('\\', "%5C");
    bytes.replace('\r', "%0D");
    bytes.replace('\n', "%0A");
    return bytes;
}

QByteArray HttpTransport::encodeForm(const FormFields &fields)
{
    QByteArray out;
    for (const auto &[name, value] : fields) {
        // A "&" goes before every pair but the first. For example, {"q", "a b&c"} gives q=a+b%26c,
        // because the space is left out of percent-encoding and then turned into "+".
        if (!out.isEmpty())
            out += '&';
        // Spaces as "+", everything but the unreserved characters percent-encoded.
        out += name.toUtf8().toPercentEncoding(" ").replace(' ', '+');
        out += '=';
        out += value.toUtf8().toPercentEncoding(" ").replace(' ', '+');
    }
    return out;
}

QNetworkAccessManager &HttpTransport::networkAccess()
{
    // With thread_local, each thread has its own manager. The QPointer becomes null once that
    // manager is deleted, so the next call on that thread builds a new one.
    thread_local QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        QCoreApplication *app = QCoreApplication::instance();
        const bool appThread = app && app->thread() == QThread::currentThread();
        // On the application's thread the application owns the manager. On any other thread it has
        // no parent and is deleted with deleteLater when that thread finishes.
        manager = new QNetworkAccessManager(appThread ? app : nullptr);
        manager->setCookieJar(new NoCookies(manager.data()));
        if (!appThread) {
            QObject::connect(QThread::currentThread(), &QThread::finished, manager.data(),
                             &QObject::deleteLater);
        }
    }
    return *manager;
}

void HttpTransport::warmUp(const QUrl &endpoint)
{
    CurlSession::warmUp(endpoint);
}

QCoro::Task<QByteArray> HttpTransport::postForm(QUrl url, QByteArray body, std::optional<QString> token,
                                                std::chrono::milliseconds limit)
{
    CurlPost request;
    request.url = std::move(url);
    request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded")});
    if (token)
        request.headers.append({QByteArrayLiteral("X-QV-TOKEN"), token->toUtf8()});
    request.body = std::move(body);
    request.limit = limit;
    request.maxAnswerBytes = maxAnswerBytes;
    QByteArray answer;
    try {
        answer = co_await CurlSession::post(std::move(request));
    } catch (const TimeoutError &) {
        // A timeout counts as the backend not answering. The same exception is rethrown after the
        // report.
        BackendReachability::instance().report(false);
        throw;
    } catch (const TransportError &error) {
        // An answer too large still came from the backend.
        BackendReachability::instance().report(error.message() == CurlSession::tooLargeText());
        throw;
    }
    // Reached only when the post returned a body, whatever its HTTP status.
    BackendReachability::instance().report(true);
    co_return answer;
}

QCoro::Task<QByteArray> HttpTransport::postFile(QUrl url, QString action, QString filePath, QByteArray contentType,
                                                QString token, std::chrono::milliseconds limit)
{
    // A boundary that no part can contain by chance.
    const QByteArray boundary = "QuorvaneBoundary" + QByteArray::number(QRandomGenerator::system()->generate64(), 16)
        + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    CurlPost request;
    request.url = std::move(url);
    request.headers.append({QByteArrayLiteral("Content-Type"), "multipart/form-data; boundary=" + boundary});
    request.headers.append({QByteArrayLiteral("X-QV-TOKEN"), token.toUtf8()});
    // Only the part headers are built in memory. The file's bytes are placed between body and
    // bodyTail from bodyFile.
    request.body = "--" + boundary + "\r\n"
        "Content-Disposition: form-data; name=\"action\"\r\n\r\n" + action.toUtf8() + "\r\n"
        "--" + boundary + "\r\n"
        "Content-Disposition: form-data; name=\"file\"; filename=\"" + quotedFileName(QFileInfo(filePath).fileName()) + "\"\r\n"
        "Content-Type: " + contentType + "\r\n\r\n";
    request.bodyFile = filePath;
    request.bodyTail = "\r\n--" + boundary + "--\r\n";
    request.limit = limit;
    request.limitCovers = CurlPost::Limit::answerStart;
    request.maxAnswerBytes = maxAnswerBytes;
    // Unlike postForm, this reports nothing to BackendReachability; errors reach the caller as
    // CurlSession throws them.
    co_return co_await CurlSession::post(std::move(request));
}

} // namespace quorvane
