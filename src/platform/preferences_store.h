#pragma once

#include <QString>

#include <optional>

namespace quorvane {

// The persistent key-value preferences store (QSettings on every platform).
class PreferencesStore
{
public:
    virtual ~PreferencesStore() = default;

    virtual std::optional<QString> read(const QString &key) const = 0;
    virtual void write(const QString &key, const QString &value) = 0;
    // Removing an absent key is no error.
    virtual void remove(const QString &key) = 0;
};

} // namespace quorvane
