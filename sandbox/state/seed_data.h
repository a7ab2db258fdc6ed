#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace quorvane::sandbox {

// The demo world the sandbox starts with: three accounts (a ready reseller, one
// with two-factor sign-in, one that has not finished onboarding) and, for the
// ready ones, clients with services in every status, tickets in every status
// with conversations, wallet history, notifications of every type, saved cards
// of several brands, store settings and products. Generated from a fixed seed,
// with times relative to now.
class SeedData final
{
public:
    // `walletTransactions` is the demo account's history length (-1: the usual 32).
    static nlohmann::json generate(const std::string &demoPassword, int walletTransactions = -1);
    // The platform's service types: key and display name.
    static const std::vector<std::pair<std::string, std::string>> &serviceTypes();
};

} // namespace quorvane::sandbox
