#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>

namespace quorvane {

// One POST over libcurl's multi interface, driven from this thread's Qt event
// loop (socket notifiers and one timer), on connections kept alive per thread.
//
// Why not Qt's network access: when a kept-alive connection closes before the
// answer, Qt 6.4 silently sends the request again on a fresh one, with no
// switch to turn that off, and a sign-in or a new ticket then reaches the
// backend twice. Here a request is issued at most once as soon as any of its
// body has been handed to the connection; only an attempt that sent no body
// byte (so the backend cannot have acted on it) may be made again.
struct CurlPost
{
    // What `limit` waits for.
    enum class Limit {
        // The complete answer, from the start of the exchange.
        wholeExchange,
        // The first byte of the answer: a long upload is not cut short, but a
        // backend that never starts answering is.
        answerStart,
    };

    QUrl url;
    // Header lines without CR/LF; anything else refuses the request.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // When set, the file's bytes follow `body`, read from disk as they are
    // sent, and `bodyTail` follows them (a multipart upload).
    QString bodyFile;
    QByteArray bodyTail;
    std::chrono::milliseconds limit{20000};
    Limit limitCovers = Limit::wholeExchange;
    // An answer body past this size is refused and no more of it is read.
    qint64 maxAnswerBytes = 64 * 1024 * 1024;
};

class CurlSession final
{
public:
    // Returns the answer's body, whatever the HTTP status. Throws TimeoutError
    // when the limit passes, TransportError when no complete answer arrived
    // (including a connection that closed after the request went out), the
    // answer is larger than allowed or the body file cannot be read whole.
    static QCoro::Task<QByteArray> post(CurlPost request);

    // Looks the endpoint's host up and connects to it ahead of the first
    // request (for https including the TLS handshake the request resumes).
    static void warmUp(const QUrl &endpoint);

    // The refusal text for an answer over `maxAnswerBytes`.
    static QString tooLargeText();
};

} // namespace quorvane
