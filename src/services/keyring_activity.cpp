/*
 * Counts credential-store operations in flight and turns that count into a waiting state. The
 * timer starts with the first operation; if any are still pending when it fires, waiting turns on.
 * When the last ends, the timer stops and waiting turns off.
 */
#include "services/keyring_activity.h"

#include <QTimer>

namespace quorvane {

KeyringActivity &KeyringActivity::instance()
{
    // Allocated on first call and never deleted, so it outlives every Pending.
    static KeyringActivity *activity = new KeyringActivity;
    return *activity;
}

KeyringActivity::KeyringActivity()
    : m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(std::chrono::seconds(2));
    connect(m_timer, &QTimer::timeout, this, [this] { setWaiting(m_pending > 0); });
}

void KeyringActivity::setThreshold(std::chrono::milliseconds threshold)
{
    m_timer->setInterval(threshold);
}

KeyringActivity::Pending::Pending(Operation operation)
    : m_operation(operation)
{
    instance().begin();
}

KeyringActivity::Pending::~Pending()
{
    instance().end(m_operation, m_refused);
}

void KeyringActivity::begin()
{
    if (++m_pending == 1)
        m_timer->start();
}

void KeyringActivity::end(Operation operation, bool refused)
{
    // The m_pending > 0 check keeps an unmatched end from driving the count below zero.
    if (m_pending > 0 && --m_pending == 0) {
        m_timer->stop();
        setWaiting(false);
    }
    if (refused)
        Q_EMIT failed(operation);
}

void KeyringActivity::setWaiting(bool waiting)
{
    if (m_waiting == waiting)
        return;
    m_waiting = waiting;
    Q_EMIT waitingChanged(waiting);
}

} // namespace quorvane
