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

// The HTTP exchanges with the backend. Requests go through one network
// access manager per thread that lives as long as the application, so that a
// service being destroyed never cancels a reply that is still in flight.
class HttpTransport final
{
public:
    // `application/x-www-form-urlencoded` of the fields, UTF-8, in order.
    static QByteArray encodeForm(const FormFields &fields);

    // Posts the form and returns the body, whatever the HTTP status (the
    // envelope decides). The token, when given, goes into X-QV-TOKEN.
    // Throws TimeoutError when the complete answer has not arrived within
    // `limit`, TransportError when no answer arrived at all.
    static QCoro::Task<QByteArray> postForm(QUrl url, QByteArray body, std::optional<QString> token,
                                            std::chrono::milliseconds limit);

    // Posts `action` and the file (part `file`, declared as `contentType`,
    // streamed from disk) as multipart/form-data. `limit` runs until the
    // answer starts; the rest of the body is read without a limit.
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

    // The one access manager of this thread, for every request the client
    // makes outside the image cache (backend actions, the update manifest).
    static QNetworkAccessManager &networkAccess();
};

} // namespace quorvane
