/*
 * Builds the starting sandbox document with three accounts. One is fully set up; one uses
 * two-factor sign-in, a custom domain and another currency; one has just registered. The first two
 * are filled with clients, services, tickets, wallet history, notifications, activity, cards and
 * products. A Generator carries one fixed-seed random engine and a pointer to the SandboxState
 * being filled. As long as calls keep their order, the random picks repeat run to run, while times
 * follow the clock and card ids come from the system generator. Every record takes its id from the
 * state's shared counter, so ids also depend on call order.
 */
#include "sandbox/state/seed_data.h"

#include "sandbox/state/json_util.h"
#include "sandbox/state/sandbox_state.h"

#include <array>
#include <random>

namespace quorvane::sandbox {

using nlohmann::json;

namespace {

// Seconds in one day, used for every date offset below.
constexpr std::int64_t kDay = 24 * 3600;

// Indexed modulo 40, so both name tables must keep exactly 40 entries.
const std::array<const char *, 40> kFirstNames = {
    "Olivia", "Liam", "Emma", "Noah", "Ava", "Mateo", "Sofia", "Lucas", "Mia", "Ethan",
    "Amara", "Kenji", "Chloe", "Arjun", "Isla", "Diego", "Hana", "Omar", "Lena", "Felix",
    "Zara", "Theo", "Nadia", "Ravi", "Elena", "Marcus", "Yuki", "Grace", "Tomas", "Leila",
    "Jonas", "Aisha", "Caleb", "Ines", "Samir", "Freya", "Hugo", "Maya", "Victor", "Nora"};
const std::array<const char *, 40> kLastNames = {
    "Bennett", "Okafor", "Larsen", "Moreau", "Tanaka", "Silva", "Novak", "Haddad", "Kowalski", "Fischer",
    "Mensah", "Ibrahim", "Rossi", "Chen", "Duarte", "Walsh", "Petrov", "Nguyen", "Schmidt", "Alvarez",
    "Brooks", "Kaur", "Lindqvist", "Ortega", "Mbeki", "Sato", "Romero", "Hughes", "Varga", "Costa",
    "Ahmed", "Jensen", "Park", "Ferreira", "Quinn", "Dubois", "Murphy", "Yilmaz", "Khan", "Wright"};
// Indexed by client position modulo 12.
const std::array<const char *, 12> kCompanies = {
    "Bright Pixel Studio", "Harbor Bakery", "Northwind Legal", "Green Leaf Dental", "Atlas Fitness",
    "Copperline Coffee", "Bluefin Travel", "Maple & Co", "Summit Realty", "Luna Yoga", "Redwood Auto", "Nimbus Labs"};
// Monthly is listed twice, so a uniform pick of 0-3 lands on it half the time.
const std::array<const char *, 4> kCycles = {"Monthly", "Annually", "Quarterly", "Monthly"};

// Each method appends records of one kind to an account. All of them draw from the one engine in
// call order, so adding, removing or reordering a draw changes every value drawn after it.
struct Generator
{
    // Fixed seed, so an unchanged sequence of calls produces the same picks each run.
    std::mt19937 random{20250301u};
    SandboxState *state = nullptr;

    // Both bounds are inclusive: range(1, 3) can return 1, 2 or 3.
    int range(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    int v() { return range(0, 99); }
    // Works in whole cents. For example, cents(2.5, 89.0) draws 250..8900 and divides by 100,
    // giving 2.50..89.00.
    double cents(double low, double high)
    {
        return static_cast<double>(range(static_cast<int>(low * 100), static_cast<int>(high * 100))) / 100.0;
    }

    void clientsAndServices(json &account, int count)
    {
        const auto &types = SeedData::serviceTypes();
        for (int i = 0; i < count; ++i) {
            // Spreads names over the table. For example, client 3 takes first name 21 plus 0..3,
            // so entries 21-24; last names step by 11 plus 0..5.
            const std::string first = kFirstNames[static_cast<size_t>((i * 7 + range(0, 3)) % 40)];
            const std::string last = kLastNames[static_cast<size_t>((i * 11 + range(0, 5)) % 40)];
            const std::int64_t clientId = state->nextId();
            // Clients 0, 3, 6, ... get the gmail.example domain and the rest mail.example; created
            // falls 3-700 days back plus part of a day.
            json client = {
                {"id", clientId}, {"name", first + " " + last},
                {"email", util::lower(first) + "." + util::lower(last) + (i % 3 == 0 ? "@gmail.example" : "@mail.example")},
                {"created", util::now() - range(3, 700) * kDay - range(0, 86399)}, {"v", v()},
            };
            // One client signed up without giving a name.
            if (i == 4)
                client["name"] = "";
            // One long name with letters beyond ASCII, the kind that gets cut in narrow places.
            if (i == 0) {
                // This override comes after the name draws have already happened, so the engine's
                // sequence is the same as for any other client.
                client["name"] = "Zo\u00eb \u00c5ngstr\u00f6m-Lindqvist";
                client["email"] = "zoe.lindqvist@gmail.example";
            }
            // Clients 1, 4, 7, ... get a company; client 4 takes kCompanies[4].
            if (i % 3 == 1)
                client["company"] = kCompanies[static_cast<size_t>(i % 12)];
            // Clients 2, 6, 10, ... have no phone; client 5 gets "+1 555 0115".
            if (i % 4 != 2)
                client["phone"] = "+1 555 01" + std::to_string(10 + i);
            account["clients"].push_back(client);
            // Clients 8, 17, 26, ... get no services; the others get one to three.
            const int services = i % 9 == 8 ? 0 : range(1, 3);
            for (int s = 0; s < services; ++s) {
                const int roll = range(0, 99);
                // Roll 0-67 gives active (68%), 68-77 suspended, 78-88 installing, 89-99 on_hold.
                const char *status = roll < 68 ? "active" : roll < 78 ? "suspended" : roll < 89 ? "installing" : "on_hold";
                // About one service in twenty gets a type outside the twelve known ones.
                const bool offTable = range(0, 19) == 0;
                // The type is drawn even when offTable discards it, which keeps the number of
                // draws per service fixed.
                const auto &type = types[static_cast<size_t>(range(0, 11))];
                account["services"].push_back({
                    {"id", state->nextId()}, {"client_id", clientId},
                    {"type", offTable ? std::string("managed_dns") : type.first},
                    {"cycle", kCycles[static_cast<size_t>(range(0, 3))]},
                    {"next_due", util::now() + range(2, 330) * kDay},
                    {"cost", cents(2.5, 89.0)}, {"status", status}, {"v", v()},
                });
            }
        }
        // Services in every status, whatever the dice said.
        const std::array<const char *, 4> statuses = {"active", "suspended", "installing", "on_hold"};
        // Forces the first four services of the account into the four statuses; the size check
        // covers accounts with fewer than four services.
        for (size_t i = 0; i < statuses.size() && i < account["services"].size(); ++i)
            account["services"][i]["status"] = statuses[i];
    }

    void tickets(json &account, int count)
    {
        struct Sample { const char *subject; const char *opening; const char *reply; };
        static const std::array<Sample, 8> samples = {{
            {"SSL certificate not renewing for a client", "The SSL certificate on one of my client's sites expires next week and auto-renew seems stuck.", "We've re-queued the renewal; it should complete within the hour."},
            {"Question about wholesale pricing", "Is there volume pricing for VPS plans above 20 units?", "Yes: from 20 units the wholesale price drops by 8%. I've applied it to your account."},
            {"Client cannot receive email", "A client on Business Email isn't receiving messages since yesterday.", "The MX records were missing after a DNS change. Please ask the client to check again."},
            {"Custom domain verification", "My custom domain shows a certificate warning.", "Certificates are issued once the CNAME is in place; this can take up to 30 minutes."},
            {"Refund for a cancelled order", "A client cancelled within the trial period. How do I refund them?", "Refunds go back to your wallet; I've credited the order amount."},
            {"Migrating a WordPress site", "Can you help migrate a client's WordPress site from another host?", "Of course. Please share temporary access and we'll schedule the move."},
            {"Invoice shows the wrong company name", "My invoices still show my old business name.", "Updated. New invoices will use the new name."},
            {"Storefront checkout error", "A client reports an error at checkout on my storefront.", "We found a misconfigured tax rule and fixed it."},
        }};
        // Ticket status cycles by position: 0 open, 1 admin_reply, 2 closed, 3 open again.
        const std::array<const char *, 3> statuses = {"open", "admin_reply", "closed"};
        for (int i = 0; i < count; ++i) {
            const auto &sample = samples[static_cast<size_t>(i % 8)];
            const std::int64_t ticketId = state->nextId();
            const std::int64_t opened = util::now() - range(1, 40) * kDay - range(0, 80000);
            const std::string status = statuses[static_cast<size_t>(i % 3)];
            std::int64_t when = opened;
            // Each added message moves the clock forward by 600..30000 s, so a ticket's messages
            // are strictly ordered in time.
            auto addMessage = [&](const std::string &body, bool admin) {
                account["messages"].push_back({{"id", state->nextId()}, {"ticket_id", ticketId}, {"body", body},
                                               {"admin", admin}, {"created", when}, {"v", v()}});
                when += range(600, 30000);
            };
            addMessage(sample.opening, false);
            // An open ticket at an even position has just the opening message. At an odd position
            // it runs opening, staff reply, thanks and a follow-up question. admin_reply stops
            // after the staff reply, and closed ends with the thanks. For example, ticket 3 is
            // open and odd, so it gets four messages.
            if (status != "open" || i % 2 == 1) {
                addMessage(sample.reply, true);
                if (status != "admin_reply") {
                    addMessage("Thanks, that sorted it.", false);
                    if (status == "open")
                        addMessage("One more thing: could you also check the staging site?", false);
                }
            }
            // Because when moved at least 600 s past the last message, updated is never earlier
            // than that message.
            account["tickets"].push_back({{"id", ticketId}, {"subject", sample.subject}, {"status", status},
                                          {"created", opened}, {"updated", when - 600}, {"v", v()}});
        }
    }

    // Fills the transaction history newest first, from the wallet's end balance backwards.
    void wallet(json &account, double endBalance, int count)
    {
        // Built backwards from the current balance so every balance_after adds up.
        std::vector<json> list;
        double balance = endBalance;
        std::int64_t when = util::now() - range(3600, 20000);
        // A long history is spread over about half a year (a few days apart
        // otherwise), so the chart has months to show and the last 30 days
        // a steady pace.
        const std::int64_t meanGap = count > 90 ? std::max<std::int64_t>(2, 180 * kDay / count) : 0;
        const auto &types = SeedData::serviceTypes();
        for (int i = 0; i < count; ++i) {
            // Kinds 0-2 are top-ups (30%), 3-7 purchases (50%), 8 a refund and 9 a fee.
            const int kind = range(0, 9);
            // The current running balance is this transaction's balance after it ran.
            json transaction = {{"id", state->nextId()}, {"balance_after", balance}, {"created", when}, {"v", v()}};
            double amount = 0;
            if (kind < 3) {
                amount = static_cast<double>(std::array<int, 4>{25, 50, 100, 250}[static_cast<size_t>(range(0, 3))]);
                transaction["type"] = "topup";
                transaction["description"] = i % 2 ? "Wallet top-up (Visa •••• 4242)" : "Auto top-up (Visa •••• 4242)";
            } else if (kind < 8) {
                amount = -cents(3.0, 60.0);
                transaction["type"] = "purchase";
                transaction["description"] = "Renewal: " + types[static_cast<size_t>(range(0, 11))].second;
            } else if (kind < 9) {
                amount = cents(5.0, 30.0);
                transaction["type"] = "refund";
                transaction["description"] = "Refund: cancelled order";
            } else {
                amount = -cents(0.5, 3.0);
                transaction["type"] = "fee";
                transaction["description"] = "Domain transfer fee";
            }
            transaction["amount"] = amount;
            list.push_back(transaction);
            // Undoing the amount gives the balance before this transaction, which is the next
            // older one's balance_after. For example, with end balance 1284.5 and a newest top-up
            // of 50, the next record shows 1234.5.
            balance -= amount;
            when -= meanGap > 0 ? range(static_cast<int>(meanGap / 2), static_cast<int>(meanGap * 3 / 2))
                                : range(20000, 3 * kDay);
        }
        // Appended in generation order, so the list runs newest first like the prepending helpers
        // in SandboxState.
        for (auto &transaction : list)
            account["transactions"].push_back(transaction);
        // Matches the newest record's balance_after.
        account["wallet"]["balance"] = endBalance;
    }

    void notifications(json &account)
    {
        struct Sample { const char *type; const char *title; const char *message; };
        static const std::array<Sample, 14> samples = {{
            {"storefront_sale", "New storefront sale", "Olivia Bennett bought WordPress Hosting (Annually)."},
            {"new_client", "New client", "Kenji Tanaka signed up through your storefront."},
            {"service_activated", "Service activated", "VPS Hosting for Amara Mensah is now active."},
            {"payment_failed", "Payment failed", "Auto top-up could not charge your Mastercard •••• 4444."},
            {"low_balance", "Low balance", "Your wallet balance is below $50.00."},
            {"renewal", "Upcoming renewals", "3 services renew in the next 7 days."},
            {"announcement", "Scheduled maintenance", "Control panel maintenance on Sunday 02:00-03:00 UTC."},
            {"storefront_sale", "New storefront sale", "Lucas Silva bought Business Email (Monthly)."},
            {"new_client", "New client", "Sofia Rossi signed up through your storefront."},
            {"service_activated", "Service activated", "SSL Certificate for Noah Okafor is now active."},
            {"announcement", "New: Cloud Backup", "Offer daily off-site backups to your clients."},
            {"renewal", "Renewal processed", "Domain Registration for Mia Chen renewed for 1 year."},
            {"payment_failed", "Payment failed", "A storefront payment by Theo Walsh was declined."},
            {"storefront_sale", "New storefront sale", "Grace Hughes bought Website Builder (Monthly)."},
        }};
        // The newest is five minutes old; each further sample steps back 1800 s to 2 days.
        std::int64_t when = util::now() - 300;
        for (size_t i = 0; i < samples.size(); ++i) {
            // The first four are unread, then every position divisible by 3 (6, 9, 12); of the 14,
            // seven are unread and seven read.
            account["notifications"].push_back({{"id", state->nextId()}, {"type", samples[i].type},
                                                {"title", samples[i].title}, {"message", samples[i].message},
                                                {"created", when}, {"read", i >= 4 && i % 3 != 0}, {"v", v()}});
            when -= range(1800, 2 * kDay);
        }
    }

    void activity(json &account)
    {
        struct Sample { const char *type; const char *description; double amount; };
        static const std::array<Sample, 12> samples = {{
            {"storefront_sale", "WordPress Hosting sold to Olivia Bennett", 89.0},
            {"profit", "Profit from storefront sale", 23.4},
            {"new_client", "Kenji Tanaka signed up", 0.0},
            {"purchase", "VPS Hosting for Amara Mensah", -34.99},
            {"service_activated", "VPS Hosting is active", 0.0},
            {"topup", "Wallet top-up", 100.0},
            {"renewal", "Business Email renewed", -4.5},
            {"payment_failed", "Storefront payment declined", 0.0},
            {"refund", "Refund: cancelled order", 12.0},
            {"admin_adjustment", "Goodwill credit", 5.0},
            {"storefront_sale", "SSL Certificate sold to Noah Okafor", 39.0},
            {"purchase", "Domain Registration for Mia Chen", -11.2},
        }};
        // Newest first, starting 900 s ago and stepping back 3000 s to a day each; the 12 entries
        // stay under the feed's cap of 25.
        std::int64_t when = util::now() - 900;
        for (const auto &sample : samples) {
            account["activity"].push_back({{"id", state->nextId()}, {"type", sample.type}, {"description", sample.description},
                                           {"amount", sample.amount}, {"created", when}, {"v", v()}});
            when -= range(3000, kDay);
        }
    }

    void cards(json &account, int count)
    {
        struct Sample { const char *brand; const char *last4; int month; int year; };
        static const std::array<Sample, 4> samples = {{
            // A Visa (the default), a Mastercard, a card the platform keeps no
            // expiry for, and a brand the client has no colour for.
            {"visa", "4242", 3, 2027}, {"mastercard", "4444", 11, 2026}, {"amex", "8431", 0, 0}, {"discover", "1117", 1, 2029}}};
        // count indexes the sample table directly, so it must not exceed 4; the first card is the
        // default.
        for (int i = 0; i < count; ++i) {
            const auto &sample = samples[static_cast<size_t>(i)];
            // The "pm_" prefix is followed by 24 hex characters from the system generator, so card
            // ids differ each run and take nothing from the seeded engine.
            json card = {{"id", "pm_" + util::randomHex(12)}, {"brand", sample.brand}, {"last4", sample.last4},
                         {"default", i == 0}, {"v", v()}};
            // A month of 0 marks a sample stored without expiry fields.
            if (sample.month > 0) {
                card["exp_month"] = sample.month;
                card["exp_year"] = sample.year;
            }
            account["cards"].push_back(std::move(card));
        }
    }

    // One product per service type, in table order; the first activeCount are active, and prices
    // run 2.00..60.00.
    void products(json &account, int activeCount)
    {
        int i = 0;
        for (const auto &[key, name] : SeedData::serviceTypes()) {
            account["products"].push_back({{"key", key}, {"name", name}, {"active", i < activeCount},
                                           {"price", cents(2.0, 60.0)}, {"v", v()}});
            ++i;
        }
    }
};

} // namespace

const std::vector<std::pair<std::string, std::string>> &SeedData::serviceTypes()
{
    // Order matters: products are activated by position, and callers draw indexes 0..11 into this
    // list.
    static const std::vector<std::pair<std::string, std::string>> types = {
        // The platform's twelve service types, as the client names them.
        {"web_hosting", "Web Hosting"}, {"wordpress_hosting", "WordPress Hosting"},
        {"reseller_hosting", "Reseller Hosting"}, {"vps", "VPS Server"}, {"dedicated_server", "Dedicated Server"},
        {"domain", "Domain Registration"}, {"ssl_certificate", "SSL Certificate"},
        {"business_email", "Business Email"}, {"website_builder", "Website Builder"}, {"cloud_backup", "Cloud Backup"},
        {"vpn", "VPN"}, {"seo_tools", "SEO Tools"},
    };
    return types;
}

json SeedData::generate(const std::string &demoPassword, int demoClients, int walletTransactions)
{
    // An empty object is repaired by the constructor, so the id counter starts at 1000 and the
    // demo account takes that first id.
    SandboxState state(json::object());
    Generator generator;
    generator.state = &state;

    json &demo = state.addAccount("demo@quorvane.test", "Jordan Reyes", "jordanreyes", demoPassword);
    demo["onboarding_complete"] = true;
    // Replaces all step flags with true, as the onboarding flag above claims.
    demo["steps"] = {{"store_name", true}, {"color_scheme", true}, {"products_selected", true}, {"profit_margin_set", true}};
    // update overwrites only the listed keys, so template keys such as currency keep their
    // defaults.
    demo["store"].update({{"active", true}, {"chat", true}, {"margin", 35}, {"name", "Reyes Digital"},
                          {"subdomain", "reyesdigital"}, {"stripe", true}, {"manual", false},
                          {"primary", "#0369a1"}, {"secondary", "#075985"}});
    demo["wallet"].update({{"profit", 342.75}, {"topups_completed", 6},
                           {"auto_topup", {{"enabled", true}, {"minimum_balance", 50.0}, {"topup_amount", 100.0}}}});
    demo["stats"] = {{"month_sales", 23}, {"month_revenue", 1840.5}};
    generator.clientsAndServices(demo, demoClients);
    generator.tickets(demo, 9);
    // A negative walletTransactions selects the default history of 32 entries.
    generator.wallet(demo, 1284.5, walletTransactions < 0 ? 32 : walletTransactions);
    generator.notifications(demo);
    generator.activity(demo);
    generator.cards(demo, 4);
    generator.products(demo, 8);

    json &twoFactor = state.addAccount("2fa@quorvane.test", "Priya Nair", "priyanair", demoPassword);
    twoFactor["two_factor"] = true;
    // This account also has variant 1.
    twoFactor["variant"] = 1;
    twoFactor["onboarding_complete"] = true;
    twoFactor["steps"] = {{"store_name", true}, {"color_scheme", true}, {"products_selected", true}, {"profit_margin_set", true}};
    // The euro currency, the custom domain and manual payments are the differences from the demo
    // store.
    twoFactor["store"].update({{"active", false}, {"chat", false}, {"margin", 25}, {"currency", "EUR"}, {"currency_symbol", "€"},
                               {"name", "Nair Web Studio"}, {"subdomain", "nairweb"},
                               {"custom_domain", "shop.nairwebstudio.example"}, {"stripe", false}, {"manual", true},
                               {"primary", "#7c3aed"}, {"secondary", "#6d28d9"}});
    twoFactor["wallet"].update({{"profit", 58.2}, {"topups_completed", 2}});
    twoFactor["stats"] = {{"month_sales", 4}, {"month_revenue", 212.0}};
    generator.clientsAndServices(twoFactor, 12);
    generator.tickets(twoFactor, 4);
    generator.wallet(twoFactor, 96.4, 10);
    generator.notifications(twoFactor);
    generator.activity(twoFactor);
    generator.cards(twoFactor, 2);
    generator.products(twoFactor, 5);

    // This account stays with onboarding incomplete, so the Simulator skips it. Its products still
    // draw prices from the same engine.
    json &fresh = state.addAccount("new@quorvane.test", "Sam Carter", "samcarter", demoPassword);
    generator.products(fresh, 0);
    state.notify(fresh, "announcement", "Welcome to Quorvane", "Finish setting up your store to start selling.");

    // Last, so that every id above stays what it was: a conversation long enough to scroll.
    // (Looked up again: adding the later accounts has moved the earlier ones.)
    if (json *ready = state.account("demo@quorvane.test"))
        addConversation(state, *ready, "Moving 40 client sites to the new data centre", "admin_reply", 36);

    // Returns a copy of the document; the local state ends with this function.
    return state.document();
}

std::int64_t SeedData::addConversation(SandboxState &state, nlohmann::json &account, const std::string &subject,
                                       const std::string &status, int count)
{
    // Reseller and staff lines pair up by index, so each staff answer follows the reseller line it
    // answers.
    static const std::array<const char *, 6> resellerLines = {
        "Here is the next batch of sites to move.",
        "Thanks! Two of them show a database error after the move, could you check?",
        "The DNS for those domains now points at the new addresses.",
        "One client asks whether email is affected during the move.",
        "All good on my side for this batch.",
        "Could we schedule the remaining ones for the weekend?"};
    static const std::array<const char *, 6> staffLines = {
        "Received. We will start within the hour and report back here.",
        "Fixed: the database host setting pointed at the old server.",
        "Thanks, propagation can take up to an hour; the sites stay reachable meanwhile.",
        "Email is not affected: mailboxes stay where they are.",
        "Great, we have closed this batch on our side.",
        "Yes, the weekend works. We will move them on Saturday morning."};
    // The ticket id is taken before the message ids, so it is lower than all of them.
    const std::int64_t ticketId = state.nextId();
    const std::int64_t now = util::now();
    const std::int64_t step = 7 * 60;
    // Messages sit seven minutes apart, the last one at now. For example, 36 messages open the
    // ticket 15120 s ago. A count of 0 still opens it one step back and adds the ticket with no
    // messages.
    const std::int64_t opened = now - step * std::max(count, 1);
    for (int i = 0; i < count; ++i) {
        const bool admin = i % 2 == 1;
        const auto &lines = admin ? staffLines : resellerLines;
        const std::string body = i == 0 ? "We are moving our clients to the new data centre and would like your help with it."
                                        : std::string(lines[static_cast<size_t>((i / 2) % lines.size())]);
        // v is i modulo 100 here rather than random, so this conversation looks the same each run
        // apart from its times.
        account["messages"].push_back({{"id", state.nextId()}, {"ticket_id", ticketId}, {"body", body}, {"admin", admin},
                                       {"created", opened + step * (i + 1)}, {"v", i % 100}});
    }
    // The status is stored exactly as given, and updated is set to now.
    account["tickets"].push_back({{"id", ticketId}, {"subject", subject}, {"status", status}, {"created", opened},
                                  {"updated", now}, {"v", 0}});
    return ticketId;
}

} // namespace quorvane::sandbox
