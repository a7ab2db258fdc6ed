#pragma once

#include "fakes/fake_gate.h"
#include "platform/desktop_notifier.h"

#include <QList>
#include <QSet>

#include <stdexcept>

namespace quorvane::testing {

// Records the notifications shown instead of showing them. A test can refuse
// permission, make given ids (or all) fail, hold shows open with gate(), and
// play a click with click(payload, activationToken).
class FakeDesktopNotifier final : public DesktopNotifier
{
public:
    struct Shown
    {
        int id = 0;
        QString title;
        QString body;
        QString payload;

        friend bool operator==(const Shown &, const Shown &) = default;
    };

    using DesktopNotifier::DesktopNotifier;

    QCoro::Task<bool> requestPermission() override
    {
        ++m_permissionRequests;
        co_return m_permissionGranted;
    }

    QCoro::Task<void> show(int id, QString title, QString body, QString payload) override
    {
        m_attempts.append({id, title, body, payload});
        co_await m_gate.wait();
        if (m_failAll || m_failingIds.contains(id))
            throw std::runtime_error("Notification refused by the fake");
        m_shown.append({id, title, body, payload});
    }

    void click(const QString &payload, const QString &activationToken = QString())
    {
        Q_EMIT activated(payload, activationToken);
    }

    void setPermissionGranted(bool granted) { m_permissionGranted = granted; }
    void failId(int id) { m_failingIds.insert(id); }
    void failAll(bool fail) { m_failAll = fail; }
    FakeGate &gate() { return m_gate; }

    int permissionRequests() const { return m_permissionRequests; }
    // Every show() call, in order, including failed and still held ones.
    const QList<Shown> &attempts() const { return m_attempts; }
    // The notifications that were shown.
    const QList<Shown> &shown() const { return m_shown; }

private:
    bool m_permissionGranted = true;
    bool m_failAll = false;
    QSet<int> m_failingIds;
    int m_permissionRequests = 0;
    QList<Shown> m_attempts;
    QList<Shown> m_shown;
    FakeGate m_gate;
};

} // namespace quorvane::testing
