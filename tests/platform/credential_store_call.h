#pragma once

#include "platform/credential_store.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <utility>

namespace quorvane::testing {

// One credential store call run to completion: its value, or the text of the
// CredentialStoreError it threw.
struct CredentialStoreCall
{
    std::optional<QString> value;
    QString error;

    bool failed() const { return !error.isEmpty(); }

    // One line for comparisons, so a failing check shows what happened.
    QString describe() const
    {
        if (failed())
            return u"error: " + error;
        if (!value)
            return QStringLiteral("nothing");
        return u"value: " + *value;
    }
};

inline QString stored(const QString &value)
{
    return u"value: " + value;
}

inline QString nothing()
{
    return QStringLiteral("nothing");
}

inline QCoro::Task<CredentialStoreCall> capture(QCoro::Task<std::optional<QString>> task)
{
    CredentialStoreCall call;
    try {
        // Awaited on its own line: g++ 12 mishandles co_await inside a braced initialiser.
        std::optional<QString> value = co_await task;
        call.value = std::move(value);
    } catch (const CredentialStoreError &e) {
        call.error = QString::fromUtf8(e.what());
    }
    co_return call;
}

inline QCoro::Task<CredentialStoreCall> capture(QCoro::Task<void> task)
{
    CredentialStoreCall call;
    try {
        co_await task;
    } catch (const CredentialStoreError &e) {
        call.error = QString::fromUtf8(e.what());
    }
    co_return call;
}

inline CredentialStoreCall read(CredentialStore &store, const QString &key)
{
    return QCoro::waitFor(capture(store.read(key)));
}

inline CredentialStoreCall write(CredentialStore &store, const QString &key, const QString &value)
{
    return QCoro::waitFor(capture(store.write(key, value)));
}

inline CredentialStoreCall remove(CredentialStore &store, const QString &key)
{
    return QCoro::waitFor(capture(store.remove(key)));
}

} // namespace quorvane::testing
