#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace quorvane::sandbox {

// The demo world the sandbox starts with: three accounts (a ready reseller, one
// with two-factor sign-in, one that has not finished onboarding) and, for the
// ready ones, clients with services in every status (one without a name,
// some without services), tickets in every status
// with conversations, wallet history, notifications of every type, saved cards
// of several brands, store settings and products. Generated from a fixed seed,
// with times relative to now.
class SeedData final
{
public:
    // `demoClients`: how many clients the ready demo account has;
    // `walletTransactions`: its history length (-1: the usual 32).
    static nlohmann::json generate(const std::string &demoPassword, int demoClients = 36, int walletTransactions = -1);
    // Adds a ticket whose conversation has `count` messages (the reseller and
    // the staff taking turns, a few minutes apart, ending now) and returns its id.
    static std::int64_t addConversation(class SandboxState &state, nlohmann::json &account, const std::string &subject,
                                        const std::string &status, int count);
    // The platform's service types: key and display name.
    static const std::vector<std::pair<std::string, std::string>> &serviceTypes();
};

} // namespace quorvane::sandbox
