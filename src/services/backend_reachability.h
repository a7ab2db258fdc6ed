#pragma once

#include <QObject>

namespace quorvane {

// Whether the last exchange with the backend got an answer. Every form post
// reports here: an answer (whatever it says) is reached; no connection, a
// broken transfer or a time-out is not. Process-wide like the transport.
class BackendReachability final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BackendReachability)

public:
    static BackendReachability &instance();

    bool isReachable() const { return m_reachable; }
    void report(bool reachable);
    // Back to reachable without a signal; for tests.
    static void reset();

Q_SIGNALS:
    // Only on a change.
    void changed(bool reachable);

private:
    BackendReachability() = default;
    bool m_reachable = true;
};

} // namespace quorvane
