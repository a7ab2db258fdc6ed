#pragma once

#include "models/notification_type.h"

#include <QList>
#include <QString>

namespace quorvane {

class PreferencesStore;

// Which kinds of notification may reach the desktop, switched per type in the
// account settings and kept in this machine's preferences store. This is not
// the backend's "Push notifications" setting (the platform's mobile push): a
// type switched off here still shows in the bell and the sheet; only its
// desktop notification is skipped. Every type is on until switched off.
class DesktopNotificationSettings final
{
public:
    // The store must outlive this object (the host owns it); null reads every type as on.
    explicit DesktopNotificationSettings(PreferencesStore *preferences);

    // Every type, in the order the settings list them.
    static QList<NotificationType> types();
    // The preferences key of a type's switch.
    static QString key(NotificationType type);

    // On unless switched off; a store that cannot be read counts as on, so a
    // broken preferences file never silences notifications.
    bool isEnabled(NotificationType type) const;
    // Throws std::runtime_error when the store cannot keep it.
    void setEnabled(NotificationType type, bool enabled);

private:
    PreferencesStore *m_preferences;
};

} // namespace quorvane
