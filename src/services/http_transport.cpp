#include "services/http_transport.h"

#include "services/curl_session.h"
#include "services/timeout_error.h"
#include "services/transport_error.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <QCoro/QCoroNetworkReply>

#include <memory>

namespace quorvane {

namespace {

// Owns a reply for the length of one exchange. The reply is a child of the
// shared manager, so it is released with deleteLater and watched through a
// QPointer in case the manager goes first (application shutdown).
class ReplyOwner final
{
public:
    explicit ReplyOwner(QNetworkReply *reply)
        : m_reply(reply)
    {
    }
    ~ReplyOwner()
    {
        if (m_reply)
            m_reply->deleteLater();
    }
    ReplyOwner(const ReplyOwner &) = delete;
    ReplyOwner &operator=(const ReplyOwner &) = delete;

    QNetworkReply *get() const { return m_reply.data(); }

private:
    QPointer<QNetworkReply> m_reply;
};

struct ExchangeState
{
    bool timedOut = false;
    bool tooLarge = false;
};

// HTTP status errors still carry the backend's envelope; only failures below
// HTTP (connection, TLS, proxy, protocol) mean there is no answer to read.
bool hasHttpAnswer(const QNetworkReply &reply)
{
    if (reply.error() == QNetworkReply::NoError)
        return true;
    const int code = static_cast<int>(reply.error());
    const bool statusError = (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
    return statusError && reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

QCoro::Task<QByteArray> finish(QNetworkReply *reply, std::shared_ptr<ExchangeState> state,
                               std::shared_ptr<QTimer> timer, bool limitCoversWholeAnswer)
{
    // Stop reading once the answer is larger than any real one.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [state, reply] {
        if (reply->bytesAvailable() > HttpTransport::maxAnswerBytes) {
            state->tooLarge = true;
            reply->abort();
        }
    });
    co_await reply;
    timer->stop();
    if (state->tooLarge)
        throw TransportError(CurlSession::tooLargeText());
    if (state->timedOut) {
        throw TimeoutError(limitCoversWholeAnswer ? QStringLiteral("The server took too long to respond")
                                                  : QStringLiteral("The server took too long to accept the upload"));
    }
    if (!hasHttpAnswer(*reply))
        throw TransportError(QStringLiteral("Could not reach the server: %1").arg(reply->errorString()));
    co_return reply->readAll();
}

std::shared_ptr<QTimer> armTimer(QNetworkReply *reply, const std::shared_ptr<ExchangeState> &state,
                                 std::chrono::milliseconds limit)
{
    auto timer = std::make_shared<QTimer>();
    timer->setSingleShot(true);
    // Aborting finishes the reply at once, so the waiting request ends with
    // the time-out and whatever arrives later is dropped with the reply.
    QObject::connect(timer.get(), &QTimer::timeout, reply, [state, reply] {
        state->timedOut = true;
        reply->abort();
    });
    timer->start(limit);
    return timer;
}

// The session is the token header alone: cookies the web site sets are not
// kept, so one request never carries state another left behind.
class NoCookies final : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
};

QNetworkRequest backendRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    // A redirect is answered as it is (and is no envelope) rather than
    // followed with the form dropped.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

} // namespace

QByteArray HttpTransport::quotedFileName(const QString &name)
{
    QByteArray bytes = name.toUtf8();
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
    thread_local QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        QCoreApplication *app = QCoreApplication::instance();
        const bool appThread = app && app->thread() == QThread::currentThread();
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
    co_return co_await CurlSession::post(std::move(request));
}

QCoro::Task<QByteArray> HttpTransport::postFile(QUrl url, QString action, QString filePath, QByteArray contentType,
                                                QString token, std::chrono::milliseconds limit)
{
    auto file = std::make_unique<QFile>(filePath);
    if (!file->open(QIODevice::ReadOnly))
        throw TransportError(QStringLiteral("Could not read the file %1").arg(QFileInfo(filePath).fileName()));

    auto multiPart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    QHttpPart actionPart;
    actionPart.setRawHeader(QByteArrayLiteral("Content-Disposition"), QByteArrayLiteral("form-data; name=\"action\""));
    actionPart.setBody(action.toUtf8());
    multiPart->append(actionPart);

    QHttpPart filePart;
    filePart.setRawHeader(QByteArrayLiteral("Content-Disposition"),
                          "form-data; name=\"file\"; filename=\"" + quotedFileName(QFileInfo(filePath).fileName()) + '"');
    filePart.setRawHeader(QByteArrayLiteral("Content-Type"), contentType);
    filePart.setBodyDevice(file.get());
    file.release()->setParent(multiPart.get());
    multiPart->append(filePart);

    QNetworkRequest request = backendRequest(url);
    request.setRawHeader(QByteArrayLiteral("X-QV-TOKEN"), token.toUtf8());
    ReplyOwner reply(networkAccess().post(request, multiPart.get()));
    multiPart.release()->setParent(reply.get());

    auto state = std::make_shared<ExchangeState>();
    auto timer = armTimer(reply.get(), state, limit);
    // The limit covers only the wait for the answer to start.
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, timer.get(), &QTimer::stop);
    co_return co_await finish(reply.get(), state, timer, false);
}

} // namespace quorvane
