/*
 * Runs the sandbox HTTP service. start loads or generates the state document and listens through
 * the size- and idle-limited TCP server. It then builds the state, sessions, outbox, faults, log,
 * simulator and router, and hands every HTTP request to onRequest. onRequest copies the request
 * into an HttpRequest, asks the router for a reply, logs it, and sends it at once or from a timer
 * when the router asks for a delay or a hold. When a seed file is set, state changes schedule a
 * debounced save through m_saveTimer, and the destructor writes any save still pending.
 */
#include "sandbox/server/sandbox_server.h"

#include "sandbox/admin/fault_injector.h"
#include "sandbox/server/bounded_tcp_server.h"
#include "sandbox/server/form_decoder.h"
#include "sandbox/server/http_types.h"
#include "sandbox/server/request_log.h"
#include "sandbox/server/router.h"
#include "sandbox/simulation/simulator.h"
#include "sandbox/state/json_util.h"
#include "sandbox/state/outbox.h"
#include "sandbox/state/sandbox_state.h"
#include "sandbox/state/seed_data.h"
#include "sandbox/state/session_registry.h"

#include <QFileInfo>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QPointer>
#include <QTcpSocket>

#include <cstdio>

namespace quorvane::sandbox {

namespace {

std::string methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    // Methods not listed collapse to "OTHER", which the router treats like any method other than
    // GET or HEAD.
    default: return "OTHER";
    }
}

HttpRequest copyRequest(const QHttpServerRequest &source)
{
    HttpRequest request;
    request.method = methodName(source.method());
    request.path = source.url().path().toStdString();
    // The query is taken fully encoded so that decodeUrlEncoded does the only percent-decoding,
    // including turning "+" into a space.
    request.query = FormDecoder::decodeUrlEncoded(source.url().query(QUrl::FullyEncoded).toLatin1());
    for (const auto &[name, value] : source.headers())
        request.headers[name.toLower().toStdString()] = FormDecoder::cleanText(value);
    request.body = source.body();
    // Only POST and PUT bodies are parsed into fields; other methods keep just the raw body.
    if (request.method != "POST" && request.method != "PUT")
        return request;
    const std::string type = util::lower(request.header("content-type"));
    // This is a prefix test: the type must start with multipart/form-data. A broken multipart body
    // sets formMalformed and may leave behind the parts read before the break.
    if (type.rfind("multipart/form-data", 0) == 0)
        request.formMalformed = !FormDecoder::decodeMultipart(request.body, request.header("content-type"), request);
    else if (type.find("json") == std::string::npos)
        request.form = FormDecoder::decodeUrlEncoded(request.body);
    return request;
}

} // namespace

SandboxServer::SandboxServer(SandboxOptions options, QObject *parent)
    : QObject(parent)
{
    m_config.options = std::move(options);
    m_config.storefrontDomain = m_config.options.storefrontDomain.toStdString();
    // Generated on each construction, so it differs from one run to the next.
    m_config.idTokenSecret = util::randomHex(32);
    if (m_config.options.adminKey.isEmpty())
        m_config.options.adminKey = util::q(util::randomHex(12));
    m_saveTimer.setSingleShot(true);
    // Each state change restarts this single-shot timer, so a burst of changes leads to one save
    // 300 ms after the last change.
    m_saveTimer.setInterval(300);
    connect(&m_saveTimer, &QTimer::timeout, this, &SandboxServer::saveNow);
}

SandboxServer::~SandboxServer()
{
    // Writes a save the timer has not reached yet, so the last changes reach the file on shutdown.
    if (m_saveTimer.isActive())
        saveNow();
}

bool SandboxServer::start(QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // m_http is set only near the end of a successful start, so a set m_http marks a second call.
    if (m_http)
        return fail(QStringLiteral("already started"));

    nlohmann::json document;
    const QString seedFile = m_config.options.seedFile;
    const bool seedExists = !seedFile.isEmpty() && QFileInfo::exists(seedFile);
    // An existing seed file is loaded; otherwise a fresh document is generated from the demo
    // options.
    if (seedExists) {
        QString why;
        if (!SandboxState::load(seedFile, document, &why))
            return fail(QStringLiteral("cannot read %1: %2").arg(seedFile, why));
    } else {
        document = SeedData::generate(m_config.options.demoPassword.toStdString(), m_config.options.demoClients,
                                      m_config.options.walletTransactions);
    }

    QHostAddress address;
    const QString host = m_config.options.host.trimmed();
    // setAddress accepts only literal addresses, so "localhost" is mapped to the loopback address
    // by hand.
    if (host == QLatin1String("localhost"))
        address = QHostAddress(QHostAddress::LocalHost);
    else if (!address.setAddress(host))
        return fail(QStringLiteral("not an IP address: %1").arg(host));
    auto *tcp = new BoundedTcpServer(m_config.options.maxBodyBytes, m_config.options.idleLimitMs, this);
    if (!tcp->listen(address, m_config.options.port)) {
        const QString why = tcp->errorString();
        delete tcp;
        return fail(QStringLiteral("cannot listen on %1:%2: %3").arg(host).arg(m_config.options.port).arg(why));
    }
    // Reads back the bound port, which differs from the option when port 0 lets the system pick
    // one.
    m_port = tcp->serverPort();
    const QString hostText = address.protocol() == QAbstractSocket::IPv6Protocol
        ? QStringLiteral("[%1]").arg(address.toString()) : address.toString();
    m_config.baseUrl = QStringLiteral("http://%1:%2").arg(hostText).arg(m_port).toStdString();

    // baseUrl is already set in m_config before these objects are built around it.
    m_state = std::make_unique<SandboxState>(std::move(document));
    m_sessions = std::make_unique<SessionRegistry>(*m_state);
    m_outbox = std::make_unique<Outbox>(m_config.options.quiet);
    m_faults = std::make_unique<FaultInjector>();
    m_log = std::make_unique<RequestLog>(m_config.options.logFile);
    if (!m_config.options.logFile.isEmpty() && !m_log->isOpen())
        return fail(QStringLiteral("cannot write the log file %1").arg(m_config.options.logFile));
    m_simulator = new Simulator(*m_state, m_config, this);
    // Forwards ticketAwaitsStaff to the simulator through m_hooks, which the router receives
    // below.
    m_hooks.ticketAwaitsStaff = [simulator = m_simulator](const std::string &email, std::int64_t ticketId) {
        simulator->ticketAwaitsStaff(email, ticketId);
    };
    m_router = std::make_unique<Router>(m_config, *m_state, *m_sessions, *m_outbox, *m_faults, *m_log, m_hooks);
    if (!seedFile.isEmpty()) {
        // Saving is wired only when a seed file is set. A seed file that did not exist yet is
        // written at once, so the next start loads the same data.
        m_state->onChanged = [this] { m_saveTimer.start(); };
        if (!seedExists)
            saveNow();
    }

    m_http = new QHttpServer(this);
    // Requests reach onRequest through the missing handler, as start registers no routes on this
    // server.
    m_http->setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        onRequest(request, std::move(responder));
    });
    // Binding comes after the handler is set, so the first request already has a handler.
    m_http->bind(tcp);
    m_simulator->start();
    if (!m_config.options.quiet) {
        std::fputs(qPrintable(banner()), stdout);
        std::fflush(stdout);
    }
    return true;
}

QUrl SandboxServer::baseUrl() const
{
    return QUrl(util::q(m_config.baseUrl));
}

quint16 SandboxServer::port() const
{
    return m_port;
}

QString SandboxServer::adminKey() const
{
    return m_config.options.adminKey;
}

QString SandboxServer::banner() const
{
    const QString base = util::q(m_config.baseUrl);
    return QStringLiteral(
               "Quorvane sandbox listening on %1\n"
               "  Demo accounts (password: %2)\n"
               "    demo@quorvane.test  ready reseller\n"
               "    2fa@quorvane.test   two-factor sign-in (codes print here and at /__sandbox/outbox)\n"
               "    new@quorvane.test   onboarding not complete (setup wizard)\n"
               "  Admin key (header X-Sandbox-Key): %3\n"
               "  Google sign-in stand-in: %1/o/oauth2/v2/auth\n")
        .arg(base, m_config.options.demoPassword, m_config.options.adminKey);
}

void SandboxServer::onRequest(const QHttpServerRequest &source, QHttpServerResponder &&responder)
{
    const HttpRequest request = copyRequest(source);
    RoutedReply routed;
    try {
        routed = m_router->route(request);
    } catch (...) {
        // A page or admin request met state of a kind it did not expect (a
        // hand-edited state file): this request fails, the sandbox goes on.
        routed = RoutedReply{HttpReply::json({{"success", false}, {"data", {{"message", "Something went wrong on our side."}}}}, 500),
                             "error"};
    }
    // A held request is logged with status 0, since it never gets an answer.
    m_log->record(request, routed.hold ? 0 : routed.reply.status, routed.outcome);

    if (!routed.hold && routed.delayMs <= 0) {
        send(responder, routed.reply);
        return;
    }
    // The answer comes later: the responder and the socket outlive this call.
    // The socket may be gone by then (the client gave up), so it is watched.
    auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
    QPointer<QTcpSocket> socket = held->socket();
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    const bool hold = routed.hold;
    connect(timer, &QTimer::timeout, this, [this, timer, held, socket, hold, reply = std::move(routed.reply)] {
        timer->deleteLater();
        // A socket that was deleted or has disconnected gets nothing, but the timer still deletes
        // itself.
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            return;
        if (hold)
            socket->abort();
        else
            send(*held, reply);
    });
    // A hold waits timeoutHoldMs and ignores delayMs.
    timer->start(hold ? m_config.options.timeoutHoldMs : routed.delayMs);
}

void SandboxServer::send(QHttpServerResponder &responder, const HttpReply &reply)
{
    // The int status is cast straight to the Qt status enum.
    QHttpServerResponse response(QByteArray::fromStdString(reply.contentType), reply.body,
                                 static_cast<QHttpServerResponse::StatusCode>(reply.status));
    for (const auto &[name, value] : reply.headers)
        response.addHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    // Writing consumes the responder, so each responder answers once.
    response.write(std::move(responder));
}

void SandboxServer::saveNow()
{
    // Stopping the timer first keeps a pending timeout from saving again right after a direct
    // call.
    m_saveTimer.stop();
    // There is nothing to save before start has built the state, or when no seed file is set.
    if (!m_state || m_config.options.seedFile.isEmpty())
        return;
    QString why;
    // A failed save is reported on stderr unless quiet is set, and the sandbox carries on.
    if (!m_state->save(m_config.options.seedFile, &why) && !m_config.options.quiet)
        std::fprintf(stderr, "quorvane-sandbox: cannot save %s: %s\n", qPrintable(m_config.options.seedFile), qPrintable(why));
}

} // namespace quorvane::sandbox
