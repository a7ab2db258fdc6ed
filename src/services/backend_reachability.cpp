#include "services/backend_reachability.h"

namespace quorvane {

BackendReachability &BackendReachability::instance()
{
    // Never destroyed: reports may come from transfers ending at exit.
    static auto *reachability = new BackendReachability;
    return *reachability;
}

void BackendReachability::report(bool reachable)
{
    if (reachable == m_reachable)
        return;
    m_reachable = reachable;
    Q_EMIT changed(reachable);
}

void BackendReachability::reset()
{
    instance().m_reachable = true;
}

} // namespace quorvane
