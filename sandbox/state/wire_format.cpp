/*
 * Turns the sandbox's stored records into the JSON the API returns: clients, services, tickets,
 * messages, wallet transactions, notifications, activity entries, cards, products and store
 * settings. Each record's "v" number, taken as an absolute value and reduced by small moduli,
 * picks key names, string or number encodings, date formats and status spellings. As a result, the
 * same data appears in many wire shapes. Account-level helpers count active services per client
 * and build the storefront URL and settings; the settings switch between two shapes by the
 * account's "variant". Missing fields fall back to defaults such as now for dates and zero for ids
 * and amounts.
 */
#include "sandbox/state/wire_format.h"

#include "sandbox/state/json_util.h"

namespace quorvane::sandbox {

using nlohmann::json;

namespace {

// A record without "v" gets variant 0, the default shape. A negative value formats like its
// absolute value, so -13 behaves as 13.
int variant(const json &record)
{
    const int v = record.value("v", 0);
    return v < 0 ? -v : v;
}

std::int64_t id(const json &record)
{
    return record.value("id", std::int64_t(0));
}

std::int64_t created(const json &record)
{
    // A record without "created" reports the current time, so its date differs on every call.
    return record.value("created", util::now());
}

json numberOrText(double value, bool asText)
{
    // With asText set, the value comes back as util::money's string; otherwise it is the raw
    // double.
    return asText ? json(util::money(value)) : json(value);
}

} // namespace

int WireFormat::activeServices(const json &account, std::int64_t clientId)
{
    int count = 0;
    // Only status exactly "active" counts. Each call rescans all of the account's services.
    for (const auto &service : account["services"]) {
        if (service.value("client_id", std::int64_t(0)) == clientId && service.value("status", std::string()) == "active")
            ++count;
    }
    return count;
}

std::unordered_map<std::int64_t, int> WireFormat::activeServicesByClient(const json &account)
{
    std::unordered_map<std::int64_t, int> counts;
    // Counts every client in one pass over the services. Clients with no active service have no
    // entry in the map.
    for (const auto &service : account["services"]) {
        if (service.value("status", std::string()) == "active")
            ++counts[service.value("client_id", std::int64_t(0))];
    }
    return counts;
}

json WireFormat::client(const json &client, const json &account)
{
    return WireFormat::client(client, activeServices(account, id(client)));
}

json WireFormat::client(const json &client, int active)
{
    const int v = variant(client);
    json out = json::object();
    // The tens range picks the id key. Below 70 it is a numeric "id", from 70 to 84 a string
    // "client_id", and from 85 up "id" is null with the number under "user_id". For example, v=72
    // with id 5 gives "client_id":"5".
    if (v < 70)
        out["id"] = id(client);
    else if (v < 85)
        out["client_id"] = std::to_string(id(client));
    else {
        out["id"] = nullptr;
        out["user_id"] = id(client);
    }
    const std::string name = client.value("name", std::string());
    // The last digit picks the name key: 7 or 8 gives "display_name", 9 gives a null "name" plus
    // "client_name", and anything else gives "name".
    switch (v % 10) {
    case 7: case 8: out["display_name"] = name; break;
    case 9: out["name"] = nullptr; out["client_name"] = name; break;
    default: out["name"] = name;
    }
    out[v % 4 == 3 ? "user_email" : "email"] = client.value("email", std::string());
    // v%5 picks the key and type of the active count. For example, v=12 with 3 active services
    // gives "active_services":"3", while v=13 gives "services_count":3.
    switch (v % 5) {
    case 2: out["active_services"] = std::to_string(active); break;
    case 3: out["services_count"] = active; break;
    case 4: out["active_services_count"] = std::to_string(active); break;
    default: out["active_services_count"] = active;
    }
    const std::int64_t when = created(client);
    // The same last digit as the name switch is used, so a digit of 7 always pairs "display_name"
    // with an epoch-number "created_at", and 8 pairs it with "registered".
    switch (v % 10) {
    case 6: out["created_at"] = util::isoUtc(when); break;
    case 7: out["created_at"] = when; break;
    case 8: out["registered"] = util::localNaive(when); break;
    case 9: out["created_at"] = nullptr; out["date_created"] = util::localDate(when); break;
    default: out["created_at"] = util::localNaive(when);
    }
    // Copied as stored, with null when the field is absent.
    out["company"] = client.contains("company") ? client["company"] : json(nullptr);
    out["phone"] = client.contains("phone") ? client["phone"] : json(nullptr);
    return out;
}

json WireFormat::service(const json &service)
{
    const int v = variant(service);
    json out = json::object();
    if (v % 3 == 2)
        out["service_id"] = std::to_string(id(service));
    else
        out["id"] = id(service);
    out[v % 4 == 3 ? "user_id" : "client_id"] = service.value("client_id", std::int64_t(0));
    const std::string type = service.value("type", std::string());
    switch (v % 10) {
    case 6: case 7: out["type"] = type; break;
    case 8: out["product_type"] = type; break;
    case 9: out["service_type"] = nullptr; out["type"] = type; break;
    default: out["service_type"] = type;
    }
    // A missing cycle counts as "Monthly". v%7==5 writes "cycle". v%7==6 leaves the key out for
    // Monthly only. Every other v writes "billing_cycle".
    const std::string cycle = service.value("cycle", std::string("Monthly"));
    if (v % 7 == 5)
        out["cycle"] = cycle;
    else if (v % 7 != 6 || cycle != "Monthly")
        out["billing_cycle"] = cycle;
    // A missing due date becomes now.
    const std::int64_t due = service.value("next_due", util::now());
    switch (v % 5) {
    case 3: out["next_due"] = util::localDate(due); break;
    case 4: out["next_billing_date"] = util::isoUtc(due); break;
    default: out["next_billing_date"] = util::localNaive(due);
    }
    const double cost = service.value("cost", 0.0);
    switch (v % 6) {
    case 3: out["wholesale_cost"] = util::money(cost); break;
    case 4: out["wholesale_cost"] = nullptr; out["cost"] = cost; break;
    case 5: out["price"] = util::money(cost); break;
    default: out["wholesale_cost"] = cost;
    }
    const std::string status = service.value("status", std::string("active"));
    // alt is the parity of the tens digit: v=14 gives lowercase forms and v=17 capitalised ones.
    // Any status other than suspended, installing or on_hold, including a missing one, is reported
    // as active.
    const bool alt = (v / 10) % 2 == 1;
    if (status == "suspended")
        out["status"] = alt ? "Suspended" : "suspended";
    else if (status == "installing")
        out["status"] = alt ? "Installing" : "pending_installation";
    else if (status == "on_hold")
        out["status"] = (v % 3 == 0) ? "on-hold" : (alt ? "ON_HOLD" : "on_hold");
    else
        out["status"] = alt ? "Active" : "active";
    return out;
}

json WireFormat::ticket(const json &ticket)
{
    const int v = variant(ticket);
    json out = json::object();
    if (v % 4 == 3)
        out["ticket_id"] = std::to_string(id(ticket));
    else
        out["id"] = id(ticket);
    out[v % 8 == 7 ? "title" : "subject"] = ticket.value("subject", std::string());
    const std::string status = ticket.value("status", std::string("open"));
    // "admin_reply" is spelled by v%3 and "closed" by parity. Open and any unrecognised status are
    // spelled by v%5, so v=9 gives "in_progress".
    if (status == "admin_reply")
        out["status"] = v % 3 == 0 ? "admin_reply" : (v % 3 == 1 ? "Answered" : "admin-reply");
    else if (status == "closed")
        out["status"] = v % 2 == 0 ? "closed" : "resolved";
    else
        out["status"] = v % 5 == 4 ? "in_progress" : (v % 5 == 3 ? "Open" : "open");
    const std::int64_t when = created(ticket);
    // A ticket never updated reports its creation time as updated.
    const std::int64_t updated = ticket.value("updated", when);
    if (v % 6 == 5)
        out["date_created"] = util::localNaive(when);
    else
        out["created_at"] = util::localNaive(when);
    switch (v % 4) {
    case 2: out["last_updated"] = util::isoUtc(updated); break;
    case 3:
        // The key is left out when the ticket is unchanged, unless v%6==5. For example, v=11 meets
        // both v%4==3 and v%6==5, so "updated_at" is always written next to "date_created".
        if (updated != when || v % 6 == 5)
            out["updated_at"] = util::localNaive(updated);
        break;
    default: out["updated_at"] = util::localNaive(updated);
    }
    return out;
}

json WireFormat::message(const json &message)
{
    const int v = variant(message);
    json out = json::object();
    if (v % 5 == 4)
        out["message_id"] = id(message);
    else
        out["id"] = id(message);
    const std::int64_t ticketId = message.value("ticket_id", std::int64_t(0));
    // The ticket id is text when v%3==2 and a number otherwise.
    out["ticket_id"] = v % 3 == 2 ? json(std::to_string(ticketId)) : json(ticketId);
    const std::string body = message.value("body", std::string());
    switch (v % 6) {
    case 4: out["content"] = body; break;
    case 5: out["message"] = nullptr; out["body"] = body; break;
    default: out["message"] = body;
    }
    const bool admin = message.value("admin", false);
    // The admin flag is encoded by v%7 as a "1"/"0" string, a 1/0 integer, a boolean under
    // "admin", a null "is_admin" beside a "true"/"false" string, or a plain boolean.
    switch (v % 7) {
    case 1: out["is_admin"] = admin ? "1" : "0"; break;
    case 2: out["is_admin"] = admin ? 1 : 0; break;
    case 3: out["admin"] = admin; break;
    case 4: out["is_admin"] = nullptr; out["from_admin"] = admin ? "true" : "false"; break;
    default: out["is_admin"] = admin;
    }
    const std::int64_t when = created(message);
    // Only v%8 from 5 to 7 changes the date key or format; everything else uses local naive time.
    switch (v % 8) {
    case 5: out["date"] = util::localNaive(when); break;
    case 6: out["timestamp"] = when; break;
    case 7: out["created_at"] = util::isoUtc(when); break;
    default: out["created_at"] = util::localNaive(when);
    }
    return out;
}

json WireFormat::transaction(const json &transaction)
{
    const int v = variant(transaction);
    json out = json::object();
    out["id"] = id(transaction);
    const std::string description = transaction.value("description", std::string());
    switch (v % 8) {
    case 6: out["note"] = description; break;
    case 7: out["description"] = nullptr; out["memo"] = description; break;
    default: out["description"] = description;
    }
    const double amount = transaction.value("amount", 0.0);
    // The amount is text when v%3==1. For example, v=4 gives text and v=3 gives a number.
    out["amount"] = numberOrText(amount, v % 3 == 1);
    const std::string type = transaction.value("type", std::string());
    // Only "topup" and "purchase" are respelled; any other type passes through unchanged.
    if (type == "topup")
        out["type"] = v % 3 == 0 ? "topup" : (v % 3 == 1 ? "top_up" : "TOPUP");
    else if (type == "purchase")
        out["type"] = v % 2 == 0 ? "purchase" : "debit";
    else
        out["type"] = type;
    const double after = transaction.value("balance_after", 0.0);
    // "running_balance" is always text. "balance_after" is text only when v%4==2.
    if (v % 5 == 4)
        out["running_balance"] = util::money(after);
    else
        out["balance_after"] = numberOrText(after, v % 4 == 2);
    const std::int64_t when = created(transaction);
    // v%10 of 9 uses util::isoOffset, unlike the other formats here.
    switch (v % 10) {
    case 7: out["date"] = util::localNaive(when); break;
    case 8: out["timestamp"] = when; break;
    case 9: out["created_at"] = util::isoOffset(when); break;
    default: out["created_at"] = util::localNaive(when);
    }
    return out;
}

json WireFormat::notification(const json &notification)
{
    const int v = variant(notification);
    json out = json::object();
    if (v % 6 == 5)
        out["notification_id"] = std::to_string(id(notification));
    else
        out["id"] = id(notification);
    const std::string type = notification.value("type", std::string("announcement"));
    const bool alt = v % 3 == 1;
    // alt is v%3==1. A missing type becomes "announcement", which falls to the last branches:
    // v%3==1 gives a null type, v%3==0 gives "announcement", and v%3==2 writes no type key at all.
    if (type == "storefront_sale")
        out["type"] = alt ? "order_sale" : (v % 3 == 2 ? "Storefront-Sale" : "storefront_sale");
    else if (type == "new_client")
        out["type"] = alt ? "client_signup" : "new_client";
    else if (type == "service_activated")
        out["type"] = alt ? "Service-Activated" : "service_activated";
    else if (type == "payment_failed")
        out["type"] = alt ? "Payment-Failed" : "payment_failed";
    else if (type == "low_balance")
        out["type"] = alt ? "balance_low" : "low_balance";
    else if (type == "renewal")
        out["type"] = alt ? "renew" : "renewal";
    else if (v % 3 == 1)
        out["type"] = nullptr;
    else if (v % 3 == 0)
        out["type"] = "announcement";
    out["title"] = notification.value("title", std::string());
    const std::string text = notification.value("message", std::string());
    if (v % 5 == 4)
        out["body"] = text;
    else
        out["message"] = text;
    const std::int64_t when = created(notification);
    // Case 5 sets "timestamp" to null and puts the epoch number under "date".
    switch (v % 7) {
    case 4: out["created_at"] = util::isoUtc(when); break;
    case 5: out["timestamp"] = nullptr; out["date"] = when; break;
    default: out["timestamp"] = util::utcNaive(when);
    }
    const bool read = notification.value("read", false);
    // The read flag is encoded by v%5 as a string, an integer, a boolean under "read", or a
    // boolean under "is_read".
    switch (v % 5) {
    case 1: out["is_read"] = read ? "1" : "0"; break;
    case 2: out["is_read"] = read ? 1 : 0; break;
    case 3: out["read"] = read; break;
    default: out["is_read"] = read;
    }
    return out;
}

json WireFormat::activity(const json &entry)
{
    const int v = variant(entry);
    json out = json::object();
    out["type"] = entry.value("type", std::string());
    // v%4==3 moves the description under "message".
    out[v % 4 == 3 ? "message" : "description"] = entry.value("description", std::string());
    const std::int64_t when = created(entry);
    switch (v % 6) {
    case 4: out["date"] = util::isoOffset(when); break;
    case 5: out["created_at"] = when; break;
    default: out["timestamp"] = util::utcNaive(when);
    }
    const double amount = entry.value("amount", 0.0);
    // A zero amount leaves the key out. Otherwise the amount is text when v%3==2.
    if (amount != 0.0)
        out["amount"] = numberOrText(amount, v % 3 == 2);
    return out;
}

json WireFormat::card(const json &card)
{
    const int v = variant(card);
    json out = json::object();
    out["id"] = card.value("id", std::string());
    const std::string brand = card.value("brand", std::string());
    out["brand"] = v % 3 == 1 ? util::s(util::q(brand).toUpper()) : brand;
    out["last4"] = card.value("last4", std::string());
    const int month = card.value("exp_month", 0);
    const int year = card.value("exp_year", 0);
    // A month of 0 leaves both expiry keys out, whatever the year holds.
    if (month == 0) {
        // No expiry on file: the keys are left out.
    } else if (v % 2 == 0) {
        out["exp_month"] = month;
        out["exp_year"] = year;
    } else {
        // Odd variants send two-digit text. For example, month 3 and year 2027 become "03" and
        // "27".
        out["exp_month"] = (month < 10 ? "0" : "") + std::to_string(month);
        out["exp_year"] = std::to_string(year % 100);
    }
    const bool isDefault = card.value("default", false);
    // is_default follows v%3: an integer for 1, a string for 2, a boolean otherwise.
    switch (v % 3) {
    case 1: out["is_default"] = isDefault ? json(1) : json(0); break;
    case 2: out["is_default"] = isDefault ? "1" : "0"; break;
    default: out["is_default"] = isDefault;
    }
    // Every card reports "credit" funding regardless of the stored record.
    out["funding"] = "credit";
    return out;
}

json WireFormat::product(const json &product)
{
    const int v = variant(product);
    json out = json::object();
    out[v % 4 == 3 ? "product_key" : "key"] = product.value("key", std::string());
    if (v % 5 == 4) {
        out["name"] = nullptr;
        out["product_name"] = product.value("name", std::string());
    } else {
        out["name"] = product.value("name", std::string());
    }
    const bool active = product.value("active", false);
    // Set once the reseller has switched it; the platform then stores a plain flag.
    if (product.value("touched", false) || v % 10 < 8)
        out["is_active"] = active;
    else if (v % 10 == 8)
        out["is_active"] = active ? 1 : 0;
    else
        out["is_active"] = active ? "1" : "0";
    // The price is always sent as util::money text, with a missing price treated as 0.
    out["wholesale_price"] = util::money(product.value("price", 0.0));
    return out;
}

std::string WireFormat::storeUrl(const json &account, const std::string &storefrontDomain)
{
    const auto &store = account["store"];
    if (store.contains("custom_domain") && store["custom_domain"].is_string() && !store["custom_domain"].get<std::string>().empty())
        return "https://" + store["custom_domain"].get<std::string>() + "/";
    const std::string subdomain = store.value("subdomain", std::string());
    if (subdomain.empty())
        return {};
    return "https://" + subdomain + "." + storefrontDomain + "/";
}

json WireFormat::storeSettings(const json &account, const std::string &storefrontDomain)
{
    const auto &store = account["store"];
    // Only a variant of exactly 1 selects the second shape; any other value, including 2, uses
    // shape 0.
    const int v = account.value("variant", 0) == 1 ? 1 : 0;
    json out = json::object();
    const bool active = store.value("active", false);
    out["storefront_active"] = v == 0 ? json(active) : json(active ? "1" : "0");
    const bool chat = store.value("chat", false);
    if (v == 0)
        out["support_chat"] = chat;
    else {
        out["support_chat"] = nullptr;
        out["chat_enabled"] = chat ? "yes" : "no";
    }
    const int margin = store.value("margin", 0);
    // The margin is sent as text in shape 0 and as a number in shape 1.
    if (v == 0)
        out["profit_margin"] = std::to_string(margin);
    else
        out["margin"] = margin;
    out[v == 0 ? "currency" : "currency_code"] = store.value("currency", std::string("USD"));
    out["currency_symbol"] = store.value("currency_symbol", std::string("$"));
    out[v == 0 ? "portal_name" : "store_name"] = store.value("name", std::string());
    out["subdomain"] = store.value("subdomain", std::string());
    // Copied as stored, so an empty or non-string custom domain still appears here even though
    // storeUrl ignores it.
    out["custom_domain"] = store.contains("custom_domain") ? store["custom_domain"] : json(nullptr);
    out["stripe_connected"] = v == 0 ? json(store.value("stripe", false)) : json(store.value("stripe", false) ? 1 : 0);
    out[v == 0 ? "manual_payment_connected" : "manual_payment"] = store.value("manual", false);
    const std::string url = storeUrl(account, storefrontDomain);
    // With no URL, "store_url" is null in both shapes. Otherwise shape 1 renames the key to
    // "storefront_url".
    if (url.empty())
        out["store_url"] = nullptr;
    else
        out[v == 0 ? "store_url" : "storefront_url"] = url;
    // Stores without colours or a logo get these defaults.
    out["primary_color"] = store.value("primary", std::string("#111827"));
    out["secondary_color"] = store.value("secondary", std::string("#1e293b"));
    out["portal_logo"] = store.value("logo", std::string());
    return out;
}

} // namespace quorvane::sandbox
