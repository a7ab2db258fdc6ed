/*
 * Answers the client list, with search and paging, and one client's detail with its services. The
 * list gathers each client's service types once per request, so matches can test services without
 * rescanning them. Active services per client are counted through WireFormat. Detail looks a
 * client up by numeric id and pairs it with every service whose client_id matches.
 */
#include "sandbox/actions/client_actions.h"

#include "sandbox/state/json_util.h"
#include "sandbox/state/sandbox_state.h"
#include "sandbox/state/seed_data.h"
#include "sandbox/state/wire_format.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace quorvane::sandbox {

using nlohmann::json;

namespace {

// Gives the display name of a service type key from the seed list. An unknown key is returned
// unchanged.
std::string typeName(const std::string &key)
{
    for (const auto &[typeKey, name] : SeedData::serviceTypes()) {
        if (typeKey == key)
            return name;
    }
    return key;
}

// Name, e-mail, company, phone, or the key or name of one of the client's services
// (`serviceTypes`: each client's service types, gathered once per list).
bool matches(const json &client, const std::unordered_map<std::int64_t, std::vector<std::string>> &serviceTypes,
             const std::string &search)
{
    // Only string values are searched, so a number stored in phone is skipped.
    for (const char *key : {"name", "email", "company", "phone"}) {
        if (client.contains(key) && client[key].is_string() && util::contains(client[key].get<std::string>(), search))
            return true;
    }
    // Type keys are matched against the search lowercased with spaces turned into underscores, so
    // Web Hosting becomes web_hosting. Display names are matched against the raw search.
    std::string asKey = util::lower(search);
    for (auto &c : asKey) {
        if (c == ' ')
            c = '_';
    }
    const auto types = serviceTypes.find(client.value("id", std::int64_t(0)));
    // A client with no services matches only through its own fields.
    if (types == serviceTypes.end())
        return false;
    for (const std::string &type : types->second) {
        if (util::contains(type, asKey) || util::contains(typeName(type), search))
            return true;
    }
    return false;
}

ActionResult clients(ActionContext &context)
{
    const json &account = *context.account;
    const std::string search = util::trim(context.field("search"));
    // With a page size, one page of the matches (the "page" field, from 1;
    // absent or unreadable is the first); "total" always counts them all.
    const int pageSize = context.config.options.clientsPageSize;
    const auto page = util::parseInteger(context.field("page"));
    // For example, with a page size of 20, page 3 gives first = 40, so matches 40 to 59 are
    // listed. Page 0, a negative page or an unreadable page gives 0. A page size of 0 or less
    // lists every match.
    const std::int64_t first = pageSize > 0 ? (page && *page > 1 ? (*page - 1) * pageSize : 0) : 0;
    std::unordered_map<std::int64_t, std::vector<std::string>> serviceTypes;
    // Service types are gathered only when searching, since only matches reads them.
    if (!search.empty()) {
        for (const auto &service : account["services"])
            serviceTypes[service.value("client_id", std::int64_t(0))].push_back(service.value("type", std::string()));
    }
    const std::unordered_map<std::int64_t, int> active = WireFormat::activeServicesByClient(account);
    json list = json::array();
    std::int64_t total = 0;
    for (const auto &client : account["clients"]) {
        if (!search.empty() && !matches(client, serviceTypes, search))
            continue;
        // total counts every match, whether listed or not, so it does not depend on the page.
        if (total >= first && (pageSize <= 0 || total < first + pageSize)) {
            const auto count = active.find(client.value("id", std::int64_t(0)));
            list.push_back(WireFormat::client(client, count == active.end() ? 0 : count->second));
        }
        ++total;
    }
    return ActionResult::success({{"total", total}, {"clients", list}});
}

ActionResult clientDetail(ActionContext &context)
{
    const auto id = util::parseInteger(context.field("client_id"));
    if (!id)
        return ActionResult::refuse("Invalid client id.");
    // The client is searched for only within this account.
    json *client = SandboxState::findById((*context.account)["clients"], *id);
    if (!client)
        return ActionResult::refuse("Client not found.");
    json services = json::array();
    for (const auto &service : (*context.account)["services"]) {
        if (service.value("client_id", std::int64_t(0)) == *id)
            services.push_back(WireFormat::service(service));
    }
    // This overload takes the whole account rather than an active-service count.
    json record = WireFormat::client(*client, *context.account);
    // A few clients come back flat, without the "client" wrapper.
    if (client->value("v", 0) % 7 == 3) {
        // Flat records carry their services inside the client object, for example when v is 3, 10
        // or 17.
        record["services"] = services;
        return ActionResult::success(record);
    }
    return ActionResult::success({{"client", record}, {"services", services}});
}

} // namespace

void ClientActions::registerInto(ActionTable &table)
{
    table["clients"] = {true, clients};
    table["client_detail"] = {true, clientDetail};
}

} // namespace quorvane::sandbox
