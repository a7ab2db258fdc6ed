#pragma once

#include "services/form_fields.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace quorvane {

// The HTTP exchanges with the backend. Forms, the logo upload included, go
// through libcurl on connections kept per thread (see CurlSession: a request
// that may have reached the backend is never sent again), which live as long
// as the application, so a service being destroyed never cancels an exchange
// still in flight.
class HttpTransport final
{
public:
    // An answer body larger than this is refused (and no more of it read):
    // far above the largest real answer (a list of 100,000 clients is about
    // 20 MiB), far below what would exhaust memory.
    static constexpr qint64 maxAnswerBytes = 64 * 1024 * 1024;

    // `application/x-www-form-urlencoded` of the fields, UTF-8, in order.
    static QByteArray encodeForm(const FormFields &fields);

    // Posts the form and returns the body, whatever the HTTP status (the
    // envelope decides). The token, when given, goes into X-QV-TOKEN.
    // Throws TimeoutError when the complete answer has not arrived within
    // `limit`, TransportError when no answer arrived at all, the connection
    // closed after the request went out (it is not sent again) or the answer
    // is larger than maxAnswerBytes.
    static QCoro::Task<QByteArray> postForm(QUrl url, QByteArray body, std::optional<QString> token,
                                            std::chrono::milliseconds limit);

    // Posts `action` and the file (part `file`, declared as `contentType`,
    // streamed from disk) as multipart/form-data, with the token in
    // X-QV-TOKEN, over the same transport as the forms and never sent twice.
    // `limit` runs until the answer starts (TimeoutError); the rest of the
    // body is read without a limit. Throws TransportError as postForm does,
    // and when the file cannot be read.
    static QCoro::Task<QByteArray> postFile(QUrl url, QString action, QString filePath, QByteArray contentType,
                                            QString token, std::chrono::milliseconds limit);

    // A file name as it goes between the quotes of a part header: the
    // characters that would end or break the quoted text (", CR, LF) are
    // percent-encoded as browsers do, and so is "\", which PHP's multipart
    // reader takes as an escape inside quotes.
    static QByteArray quotedFileName(const QString &name);

    // Opens a connection to the endpoint's host ahead of the first request,
    // so the manager's set-up and the connection are not paid by that request.
    static void warmUp(const QUrl &endpoint);

    // The one access manager of this thread, for the requests the client
    // makes over Qt's HTTP layer outside the image cache (the update manifest).
    static QNetworkAccessManager &networkAccess();
};

} // namespace quorvane
