#pragma once

#include "providers/registry.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>

namespace quorvane {

// Keeps a screen subscribed to whichever holder currently stands behind a
// provider. When the holder is discarded (sign-out) the watcher reads the
// provider again, which creates the successor, and reports the change, so a
// screen never holds on to a dead holder. It lives as a child of the
// watching object and stops with it.
class ProviderWatcher final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProviderWatcher)

public:
    ProviderWatcher(QString name, std::function<StateHolder *()> resolve,
                    std::function<void()> onChange, QObject *context);

private:
    void attach();

    QString m_name;
    std::function<StateHolder *()> m_resolve;
    std::function<void()> m_onChange;
    QMetaObject::Connection m_connection;
};

// Subscribes `context` to the provider's holder; `onChange` runs on every new
// state and when the holder is replaced. Returns the current holder.
template <typename Holder>
Holder &watch(const Provider<Holder> &provider, QObject *context, std::function<void()> onChange)
{
    auto resolve = [provider]() -> StateHolder * { return &Registry::instance().read(provider); };
    new ProviderWatcher(QString::fromLatin1(provider.name), resolve, std::move(onChange), context);
    return Registry::instance().read(provider);
}

} // namespace quorvane
