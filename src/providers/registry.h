#pragma once

#include "platform/platform_services.h"
#include "providers/state_holder.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace quorvane {

class Registry;

// Names one process-wide state holder and says how to create it.
template <typename Holder>
struct Provider
{
    const char *name;
    std::unique_ptr<Holder> (*create)(Registry &registry);
};

// The process-wide registry of state holders and value cells. Each entry is
// created on first read and owned here for the life of the process, unless it
// is discarded (sign-out), after which the next read creates a fresh one.
// It also carries the platform services handed over at start-up, which the
// holders' factories build their services from.
class Registry final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Registry)

public:
    static Registry &instance();
    // Discards every entry and forgets the platform services; for tests.
    static void reset();

    void setPlatform(const PlatformServices &platform) { m_platform = platform; }
    const PlatformServices &platform() const { return m_platform; }

    template <typename Holder>
    Holder &read(const Provider<Holder> &provider)
    {
        const QString name = QString::fromLatin1(provider.name);
        auto it = m_entries.find(name);
        if (it == m_entries.end()) {
            std::unique_ptr<Holder> created = provider.create(*this);
            it = m_entries.emplace(name, Entry(created.release(), &deleteHolder)).first;
            Q_EMIT entryCreated(name);
        }
        return static_cast<Holder &>(*it->second);
    }

    // The current holder if it exists, without creating it.
    template <typename Holder>
    Holder *peek(const Provider<Holder> &provider) const
    {
        const auto it = m_entries.find(QString::fromLatin1(provider.name));
        return it == m_entries.end() ? nullptr : static_cast<Holder *>(it->second.get());
    }

    template <typename Holder>
    void invalidate(const Provider<Holder> &provider)
    {
        invalidate(QString::fromLatin1(provider.name));
    }
    void invalidate(const QString &name);

Q_SIGNALS:
    void entryCreated(const QString &name);
    void entryDiscarded(const QString &name);

private:
    Registry() = default;
    ~Registry() override;
    static void deleteHolder(StateHolder *holder);

    using Entry = std::unique_ptr<StateHolder, void (*)(StateHolder *)>;
    std::map<QString, Entry> m_entries;
    PlatformServices m_platform;
};

} // namespace quorvane
