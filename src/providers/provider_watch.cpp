/*
 * Rebinds a screen's change callback to the provider's current holder each time the registry
 * discards that name.
 */
#include "providers/provider_watch.h"

namespace quorvane {

ProviderWatcher::ProviderWatcher(QString name, std::function<StateHolder *()> resolve,
                                 std::function<void()> onChange, QObject *context)
    : QObject(context)
    , m_name(std::move(name))
    , m_resolve(std::move(resolve))
    , m_onChange(std::move(onChange))
{
    connect(&Registry::instance(), &Registry::entryDiscarded, this, [this](const QString &discarded) {
        if (discarded != m_name)
            return;
        attach();
        m_onChange();
    });
    attach();
}

void ProviderWatcher::attach()
{
    // Drops the link to the old holder before resolving, so a discarded holder no longer calls
    // back; resolving recreates the entry.
    disconnect(m_connection);
    StateHolder *holder = m_resolve();
    m_connection = connect(holder, &StateHolder::changed, this, [this] { m_onChange(); });
}

} // namespace quorvane
