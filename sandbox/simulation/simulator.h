#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <string>

namespace quorvane::sandbox {

class SandboxState;
struct SandboxConfig;

// With --simulate the platform's staff answer tickets some seconds after the
// reseller wrote, and new notifications (sales, sign-ups, renewals...) arrive
// about once a minute. Without it nothing happens on its own.
class Simulator final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Simulator)

public:
    Simulator(SandboxState &state, const SandboxConfig &config, QObject *parent = nullptr);

    void start();
    void ticketAwaitsStaff(const std::string &email, std::int64_t ticketId);

private:
    void staffReply(const std::string &email, std::int64_t ticketId);
    void newNotification();

    SandboxState &m_state;
    const SandboxConfig &m_config;
    QTimer m_notificationTimer;
};

} // namespace quorvane::sandbox
