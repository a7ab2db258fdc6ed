/*
 * Keeps the per-type desktop notification switches in the preferences store, one key per type. A
 * switch is stored only while off, as the text "off"; removing its key turns it back on, so an
 * empty store means every type is on.
 */
#include "services/desktop_notification_settings.h"

#include "platform/preferences_store.h"

#include <exception>
#include <stdexcept>

namespace quorvane {

namespace {

// Constants without a constructor: nothing here runs when the library loads.
constexpr QLatin1StringView off("off");

} // namespace

DesktopNotificationSettings::DesktopNotificationSettings(PreferencesStore *preferences)
    : m_preferences(preferences)
{
}

QList<NotificationType> DesktopNotificationSettings::types()
{
    return {NotificationType::storefrontSale, NotificationType::newClient,     NotificationType::serviceActivated,
            NotificationType::paymentFailed,  NotificationType::lowBalance,    NotificationType::renewal,
            NotificationType::announcement};
}

QString DesktopNotificationSettings::key(NotificationType type)
{
    return QStringLiteral("desktop_notifications/") + notificationTypeKey(type);
}

bool DesktopNotificationSettings::isEnabled(NotificationType type) const
{
    if (!m_preferences)
        return true;
    try {
        // Only the exact text "off" silences a type; a missing key or any other stored value reads
        // as on.
        return m_preferences->read(key(type)) != off;
    } catch (const std::exception &) {
        return true;
    }
}

void DesktopNotificationSettings::setEnabled(NotificationType type, bool enabled)
{
    if (!m_preferences)
        throw std::runtime_error("the preferences store is not available");
    // Turning on deletes the key instead of writing a value, so absence stays the one on state.
    if (enabled)
        m_preferences->remove(key(type));
    else
        m_preferences->write(key(type), QString(off));
}

} // namespace quorvane
