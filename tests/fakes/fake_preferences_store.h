/*
 * Keeps preferences in one QMap shared by read, write and remove. Each of those calls
 * failIfAsked() first, so a failing store throws before touching the map and leaves the entries as
 * they were. setValue(), entries() and clear() reach the map without that check, so a test can
 * prepare or inspect the store even while it fails.
 */
#pragma once

#include "platform/preferences_store.h"

#include <QMap>

#include <stdexcept>

namespace quorvane::testing {

// An in-memory preferences store that can be made to fail.
class FakePreferencesStore final : public PreferencesStore
{
public:
    std::optional<QString> read(const QString &key) const override
    {
        failIfAsked();
        const auto it = m_entries.constFind(key);
        return it == m_entries.cend() ? std::nullopt : std::optional<QString>(*it);
    }

    void write(const QString &key, const QString &value) override
    {
        failIfAsked();
        m_entries.insert(key, value);
    }

    void remove(const QString &key) override
    {
        failIfAsked();
        // Removing an absent key changes nothing and throws only when the store is failing.
        m_entries.remove(key);
    }

    // Every later operation throws std::runtime_error until reset.
    void setFailing(bool failing) { m_failing = failing; }
    QMap<QString, QString> entries() const { return m_entries; }
    void setValue(const QString &key, const QString &value) { m_entries.insert(key, value); }
    void clear() { m_entries.clear(); }

private:
    void failIfAsked() const
    {
        if (m_failing)
            throw std::runtime_error("the preferences file could not be written");
    }

    QMap<QString, QString> m_entries;
    bool m_failing = false;
};

} // namespace quorvane::testing
