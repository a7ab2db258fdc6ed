#pragma once

#include <nlohmann/json_fwd.hpp>

namespace quorvane {

// adminReply: the platform's staff answered and the ticket waits for the reseller.
enum class TicketStatus { open, adminReply, closed };

// Unknown spellings count as open. nullptr means absent.
TicketStatus parseTicketStatus(const nlohmann::json *value);

} // namespace quorvane
