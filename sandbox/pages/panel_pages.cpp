/*
 * Serves the panel at /wp-admin/admin.php and the card-payment connection page at /stripe-connect.
 * The panel signs in with the qv_autologin key, which SessionRegistry resolves as an "autologin"
 * page key. The section parameter then picks add-client, branding or the dashboard. Connect uses a
 * qv_connect key of kind "stripe" instead. Panel forms post back to selfAddress, so each POST
 * carries the key again and is signed in the same way as the GET. Every change to an account is
 * followed by state.changed().
 */
#include "sandbox/pages/panel_pages.h"

#include "sandbox/sandbox_config.h"
#include "sandbox/server/html_page.h"
#include "sandbox/state/json_util.h"
#include "sandbox/state/sandbox_state.h"
#include "sandbox/state/seed_data.h"
#include "sandbox/state/session_registry.h"

#include <QRandomGenerator>

namespace quorvane::sandbox {

using nlohmann::json;

namespace {

// Both query values are HTML-escaped because the address goes into a form's action attribute.
// Keeping section and qv_autologin means the POST reaches the same section and the same account.
std::string selfAddress(const HttpRequest &request)
{
    return "/wp-admin/admin.php?page=quorvane&section=" + HtmlPage::escape(request.queryValue("section"))
        + "&amp;qv_autologin=" + HtmlPage::escape(request.queryValue("qv_autologin"));
}

// A POST needs a non-empty name and an email containing '@'. Otherwise only a notice is shown and
// nothing is stored. On success the client is inserted first in the list with an id from nextId().
// A company is kept only when it is non-blank. If a first service was chosen, a Monthly
// "installing" service costing 9.99 is linked to the client through client_id and due 30 days
// later (30 × 86400 = 2592000 seconds). The form is shown again after each POST, with the notice
// above it.
HttpReply addClient(const HttpRequest &request, PageContext &context, json &account)
{
    std::string notice;
    if (request.method == "POST") {
        const std::string name = util::trim(request.field("name"));
        const std::string email = util::lower(util::trim(request.field("email")));
        const std::string type = request.field("service_type");
        if (name.empty() || email.find('@') == std::string::npos) {
            notice = "<p class=\"bad\">Please enter a name and a valid email address.</p>";
        } else {
            const std::int64_t clientId = context.state.nextId();
            json client = {{"id", clientId}, {"name", name}, {"email", email}, {"created", util::now()},
                           {"v", QRandomGenerator::global()->bounded(100)}};
            if (!util::trim(request.field("company")).empty())
                client["company"] = util::trim(request.field("company"));
            account["clients"].insert(account["clients"].begin(), client);
            if (!type.empty()) {
                account["services"].push_back({{"id", context.state.nextId()}, {"client_id", clientId}, {"type", type},
                                               {"cycle", "Monthly"}, {"next_due", util::now() + 30 * 86400},
                                               {"cost", 9.99}, {"status", "installing"},
                                               {"v", QRandomGenerator::global()->bounded(100)}});
            }
            context.state.notify(account, "new_client", "New client", name + " was added from the panel.");
            context.state.addActivity(account, "new_client", name + " was added", 0.0);
            context.state.changed();
            notice = "<p class=\"ok\">Client " + HtmlPage::escape(name) + " added.</p>";
        }
    }
    std::string options;
    // The choices come from SeedData's key and name pairs. The empty "None" choice skips creating
    // a service.
    for (const auto &[key, name] : SeedData::serviceTypes())
        options += "<option value=\"" + key + "\">" + HtmlPage::escape(name) + "</option>";
    const std::string body = "<h1>Add client</h1><p class=\"signed-in\">Signed in as <b>"
        + HtmlPage::escape(account.value("name", std::string())) + "</b> (" + HtmlPage::escape(account.value("email", std::string()))
        + ")</p>" + notice + "<form method=\"post\" action=\"" + selfAddress(request) + "\">"
        "<label>Full name</label><input name=\"name\" required><label>Email</label><input name=\"email\" type=\"email\" required>"
        "<label>Company (optional)</label><input name=\"company\"><label>First service</label><select name=\"service_type\">"
        "<option value=\"\">None</option>" + options + "</select><button>Add client</button></form>";
    return HttpReply::html(HtmlPage::render("Add client · Quorvane panel", body));
}

// Only a manual_payment value that parseFlag understands changes the store. Anything else leaves
// it as it was and saves nothing.
HttpReply branding(const HttpRequest &request, PageContext &context, json &account)
{
    auto &store = account["store"];
    if (request.method == "POST") {
        const auto manual = util::parseFlag(request.field("manual_payment"));
        if (manual) {
            store["manual"] = *manual;
            context.state.changed();
        }
    }
    const bool manual = store.value("manual", false);
    const std::string logo = store.value("logo", std::string());
    const std::string body = "<h1>Branding &amp; payments</h1>"
        "<div class=\"row\"><span>Store name</span><b>" + HtmlPage::escape(store.value("name", std::string())) + "</b></div>"
        "<div class=\"row\"><span>Colours</span><b>" + HtmlPage::escape(store.value("primary", std::string())) + " / "
        + HtmlPage::escape(store.value("secondary", std::string())) + "</b></div>"
        + (logo.empty() ? std::string() : "<p><img src=\"" + HtmlPage::escape(logo) + "\" alt=\"logo\" style=\"max-width:160px\"></p>")
        + "<h2 style=\"font-size:16px\">Manual payments</h2><p>" + (manual ? "<span class=\"ok\">Configured</span>" : "Not set up")
        + "</p><form method=\"post\" action=\"" + selfAddress(request) + "\"><input type=\"hidden\" name=\"manual_payment\" value=\""
        + (manual ? "0" : "1") + "\"><button>" + (manual ? "Turn off manual payments" : "Accept bank transfers") + "</button></form>";
    return HttpReply::html(HtmlPage::render("Branding · Quorvane panel", body));
}

HttpReply dashboard(json &account)
{
    // A store with no name is shown as "Your store".
    const std::string body = "<h1>" + HtmlPage::escape(account["store"].value("name", std::string("Your store"))) + "</h1>"
        "<div class=\"row\"><span>Balance</span><b>$" + util::money(account["wallet"].value("balance", 0.0)) + "</b></div>"
        "<div class=\"row\"><span>Clients</span><b>" + std::to_string(account["clients"].size()) + "</b></div>";
    return HttpReply::html(HtmlPage::render("Quorvane panel", body));
}

// The key comes from the form on POST and from the query on GET. An unknown or expired key gives
// 403. A POST marks the store connected without asking again. A GET shows either an "already
// connected" notice or a form that carries the key as a hidden field.
HttpReply stripeConnect(const HttpRequest &request, PageContext &context)
{
    const std::string key = request.method == "POST" ? request.field("qv_connect") : request.queryValue("qv_connect");
    const auto email = context.sessions.emailForPageKey(key, "stripe");
    json *account = email ? context.state.account(*email) : nullptr;
    if (!account)
        return HttpReply::html(HtmlPage::message("Stripe Connect", "This link is no longer valid. Open it again from the app."), 403);
    auto &store = (*account)["store"];
    if (request.method == "POST") {
        store["stripe"] = true;
        context.state.changed();
        return HttpReply::html(HtmlPage::message("Connected", "Card payments are connected. You can return to Quorvane."));
    }
    if (store.value("stripe", false))
        return HttpReply::html(HtmlPage::message("Stripe Connect", "Card payments are already connected."));
    const std::string body = "<h1>Connect card payments</h1><p>Connect <b>" + HtmlPage::escape(store.value("name", std::string()))
        + "</b> to Stripe to accept cards on your storefront.</p><form method=\"post\" action=\"/stripe-connect/\">"
          "<input type=\"hidden\" name=\"qv_connect\" value=\"" + HtmlPage::escape(key) + "\"><button>Connect account</button></form>";
    return HttpReply::html(HtmlPage::render("Stripe Connect", body));
}

} // namespace

std::optional<HttpReply> PanelPages::handle(const HttpRequest &request, PageContext &context)
{
    // Both spellings of the connect path are handled before the panel path, whatever the method.
    if (request.path == "/stripe-connect/" || request.path == "/stripe-connect")
        return stripeConnect(request, context);
    if (request.path != "/wp-admin/admin.php")
        return std::nullopt;
    // The key is checked again for every section and every method, including the form POSTs.
    const auto email = context.sessions.emailForPageKey(request.queryValue("qv_autologin"), "autologin");
    json *account = email ? context.state.account(*email) : nullptr;
    if (!account)
        return HttpReply::html(HtmlPage::message("Quorvane panel", "This sign-in link is no longer valid. Open it again from the app."), 403);
    const std::string section = request.queryValue("section");
    if (section == "add-client")
        return addClient(request, context, *account);
    if (section == "branding")
        return branding(request, context, *account);
    // Any other or missing section shows the dashboard.
    return dashboard(*account);
}

} // namespace quorvane::sandbox
