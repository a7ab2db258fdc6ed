#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <unordered_map>

#include <string>

namespace quorvane::sandbox {

// Turns canonical records into the shapes the backend really sends: each record
// keeps a variant number ("v") that picks, stably, which of the alternative
// keys it uses, whether numbers come as text, where nulls stand in front of a
// fallback key, and how its dates are written. Dates of clients, services,
// tickets, messages and transactions are written without a zone in local time;
// those of notifications and activity entries without a zone in UTC, as their
// readers expect.
class WireFormat final
{
public:
    static nlohmann::json client(const nlohmann::json &client, const nlohmann::json &account);
    // With the client's count of active services already known (see activeServicesByClient).
    static nlohmann::json client(const nlohmann::json &client, int activeServices);
    static nlohmann::json service(const nlohmann::json &service);
    static nlohmann::json ticket(const nlohmann::json &ticket);
    static nlohmann::json message(const nlohmann::json &message);
    static nlohmann::json transaction(const nlohmann::json &transaction);
    static nlohmann::json notification(const nlohmann::json &notification);
    static nlohmann::json activity(const nlohmann::json &entry);
    static nlohmann::json card(const nlohmann::json &card);
    static nlohmann::json product(const nlohmann::json &product);
    static nlohmann::json storeSettings(const nlohmann::json &account, const std::string &storefrontDomain);
    static std::string storeUrl(const nlohmann::json &account, const std::string &storefrontDomain);

    static int activeServices(const nlohmann::json &account, std::int64_t clientId);
    // Every client's count in one pass over the services: thousands of clients
    // counted one by one kept the sandbox busy for most of a minute.
    static std::unordered_map<std::int64_t, int> activeServicesByClient(const nlohmann::json &account);
};

} // namespace quorvane::sandbox
