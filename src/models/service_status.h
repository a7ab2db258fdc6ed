#pragma once

#include <nlohmann/json_fwd.hpp>

namespace quorvane {

enum class ServiceStatus { active, suspended, installing, onHold };

// The backend writes statuses in many spellings (on-hold, ON_HOLD, onhold,
// pending_installation); unknown ones count as active. nullptr means absent.
ServiceStatus parseServiceStatus(const nlohmann::json *value);

} // namespace quorvane
