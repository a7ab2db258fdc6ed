#pragma once

#include "sandbox/actions/action_context.h"
#include "sandbox/sandbox_options.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;

namespace quorvane::sandbox {

class FaultInjector;
class Outbox;
class RequestLog;
class Router;
class SandboxState;
class SessionRegistry;
class Simulator;
struct HttpReply;
struct HttpRequest;

// The sandbox as one object: start() binds the address of the options (port 0
// picks a free one), after which baseUrl() is where the client should point
// its panel, site and Google addresses. Everything runs on the thread's event
// loop.
class SandboxServer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SandboxServer)

public:
    explicit SandboxServer(SandboxOptions options, QObject *parent = nullptr);
    ~SandboxServer() override;

    bool start(QString *error = nullptr);
    QUrl baseUrl() const;
    quint16 port() const;
    QString adminKey() const;
    // The lines printed at start: address, demo accounts and password, admin key.
    QString banner() const;

private:
    void onRequest(const QHttpServerRequest &request, QHttpServerResponder &&responder);
    void send(QHttpServerResponder &responder, const HttpReply &reply);
    void saveNow();

    SandboxConfig m_config;
    quint16 m_port = 0;
    std::unique_ptr<SandboxState> m_state;
    std::unique_ptr<SessionRegistry> m_sessions;
    std::unique_ptr<Outbox> m_outbox;
    std::unique_ptr<FaultInjector> m_faults;
    std::unique_ptr<RequestLog> m_log;
    SandboxHooks m_hooks;
    std::unique_ptr<Router> m_router;
    Simulator *m_simulator = nullptr;
    QHttpServer *m_http = nullptr;
    QTimer m_saveTimer;
};

} // namespace quorvane::sandbox
