#include "providers/registry.h"

namespace quorvane {

namespace {
Registry *g_registry = nullptr;
}

Registry &Registry::instance()
{
    if (!g_registry)
        g_registry = new Registry;
    return *g_registry;
}

void Registry::reset()
{
    delete g_registry;
    g_registry = nullptr;
}

Registry::~Registry()
{
    for (auto &[name, holder] : m_entries)
        holder->dispose();
}

void Registry::deleteHolder(StateHolder *holder)
{
    // A holder may be discarded from inside one of its own calls (or while a
    // screen is drawing it), so it goes once control is back in the event loop.
    holder->dispose();
    holder->deleteLater();
}

void Registry::invalidate(const QString &name)
{
    const auto it = m_entries.find(name);
    if (it == m_entries.end())
        return;
    m_entries.erase(it);
    Q_EMIT entryDiscarded(name);
}

} // namespace quorvane
