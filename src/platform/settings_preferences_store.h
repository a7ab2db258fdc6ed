#pragma once

#include "platform/preferences_store.h"

#include <QSettings>

namespace quorvane {

// Preferences in QSettings' native store for the user: an INI file under the
// user's configuration folder on Linux, the user defaults on macOS.
class SettingsPreferencesStore final : public PreferencesStore
{
public:
    SettingsPreferencesStore();

    std::optional<QString> read(const QString &key) const override;
    void write(const QString &key, const QString &value) override;
    void remove(const QString &key) override;

private:
    QSettings m_settings;
};

} // namespace quorvane
