#pragma once

#include <QString>

#include <optional>

namespace quorvane {

// Where a click on a desktop notification leads: the home tab for its type key.
class NotificationService final
{
public:
    NotificationService() = delete;

    // The home tab index for a type key (compared exactly), or nothing when
    // the type has no tab of its own (service_activated, unknown keys, none).
    static std::optional<int> getTabForNotificationType(const std::optional<QString> &typeKey);
};

} // namespace quorvane
