#include "platform/settings_preferences_store.h"

namespace quorvane {

SettingsPreferencesStore::SettingsPreferencesStore()
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quorvane"), QStringLiteral("Quorvane"))
{
}

std::optional<QString> SettingsPreferencesStore::read(const QString &key) const
{
    const QVariant value = m_settings.value(key);
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

void SettingsPreferencesStore::write(const QString &key, const QString &value)
{
    m_settings.setValue(key, value);
    // Written through at once so a session survives a crash or a killed process.
    m_settings.sync();
}

void SettingsPreferencesStore::remove(const QString &key)
{
    m_settings.remove(key);
    m_settings.sync();
}

} // namespace quorvane
