/*
 * Serves the card checkout at "/" with qv_stripe_mobile_checkout=1. A GET shows a prefilled card
 * form and a POST pays. qv_token finds the signed-in email through SessionRegistry, and
 * client_secret picks one of that account's payment intents. A successful payment marks the intent
 * paid, counts the top-up, records a transaction and an activity, and on the account's first
 * top-up also records a bonus credit. It then calls changed(). The declined test card records only
 * a failure notification, so the intent stays payable.
 */
#include "sandbox/pages/checkout_page.h"

#include "sandbox/server/html_page.h"
#include "sandbox/state/json_util.h"
#include "sandbox/state/sandbox_state.h"
#include "sandbox/state/session_registry.h"

namespace quorvane::sandbox {

using nlohmann::json;

namespace {

// The success message spells out "$10.00" in its own text, so changing this amount means changing
// that text as well.
constexpr double kFirstTopUpBonus = 10.0;

// Keeps only ASCII digits. "4000 0000 0000 0002" and "4000-0000-0000-0002" both become
// "4000000000000002". The multi-byte bullets of a masked card are dropped too.
std::string digitsOf(const std::string &text)
{
    std::string out;
    for (const char c : text) {
        if (c >= '0' && c <= '9')
            out += c;
    }
    return out;
}

// The card field shows the account's default saved card masked to its last four digits, or the
// test card when there is none. If several cards are flagged default, the last one wins. The
// hidden fields carry the secret and the token so that the POST can find the same intent again.
HttpReply form(const std::string &secret, const std::string &token, const json &intent, const json &account)
{
    const std::string amount = util::money(intent.value("amount", 0.0));
    std::string card = "4242 4242 4242 4242";
    for (const auto &saved : account["cards"]) {
        if (saved.value("default", false))
            card = "•••• •••• •••• " + saved.value("last4", std::string());
    }
    const std::string body =
        "<h1>Add funds</h1><div class=\"row\"><span>Quorvane wallet top-up</span><b>$" + amount + "</b></div>"
        "<form method=\"post\" action=\"/?qv_stripe_mobile_checkout=1\">"
        "<input type=\"hidden\" name=\"client_secret\" value=\"" + HtmlPage::escape(secret) + "\">"
        "<input type=\"hidden\" name=\"qv_token\" value=\"" + HtmlPage::escape(token) + "\">"
        "<label>Card number</label><input name=\"card_number\" value=\"" + HtmlPage::escape(card) + "\">"
        "<label>Expiry</label><input name=\"expiry\" value=\"12 / 34\"><label>CVC</label><input name=\"cvc\" value=\"123\">"
        "<button type=\"submit\" name=\"pay\" value=\"1\" style=\"width:100%\">Pay $" + amount + "</button></form>"
        "<p class=\"muted\">Test card 4000 0000 0000 0002 is declined.</p>"
        // Test browsers that cannot click open the page with autopay=1.
        "<script>if (new URLSearchParams(location.search).get('autopay') === '1') document.forms[0].submit();</script>";
    return HttpReply::html(HtmlPage::render("Checkout", body));
}

} // namespace

std::optional<HttpReply> CheckoutPage::handle(const HttpRequest &request, PageContext &context)
{
    // Returning nothing lets another page handler take the request.
    if (request.path != "/" || request.queryValue("qv_stripe_mobile_checkout") != "1")
        return std::nullopt;
    const bool paying = request.method == "POST";
    // GET reads the link's query, while POST reads the hidden form fields that form() wrote.
    const std::string secret = paying ? request.field("client_secret") : request.queryValue("client_secret");
    const std::string token = paying ? request.field("qv_token") : request.queryValue("qv_token");

    const auto email = context.sessions.emailFor(token);
    json *account = email ? context.state.account(*email) : nullptr;
    if (!account)
        return HttpReply::html(HtmlPage::message("Checkout", "You are signed out. Start the top-up again from the app."), 403);
    json *intent = nullptr;
    // An empty secret never matches. If several intents share a secret, the last one wins.
    for (auto &candidate : (*account)["intents"]) {
        if (!secret.empty() && candidate.value("secret", std::string()) == secret)
            intent = &candidate;
    }
    if (!intent)
        return HttpReply::html(HtmlPage::message("Checkout", "This payment link is not valid."), 404);
    // This is checked before GET and POST are told apart, so reloading after paying shows this
    // notice and a second POST cannot credit the wallet twice.
    if (intent->value("status", std::string()) == "paid")
        return HttpReply::html(HtmlPage::message("Payment complete", "This payment has already been completed."));
    if (!paying)
        return form(secret, token, *intent, *account);

    const std::string card = digitsOf(request.field("card_number"));
    // A masked number "•••• •••• •••• 1881" reduces to "1881", and its last four digits are
    // "1881". With fewer than four digits the label falls back to "4242".
    const std::string last4 = card.size() >= 4 ? card.substr(card.size() - 4) : std::string("4242");
    // A declined card leaves the intent unpaid, so another card can be tried. The reply uses
    // status 402.
    if (card == "4000000000000002") {
        context.state.notify(*account, "payment_failed", "Payment failed", "A wallet top-up was declined by the card issuer.");
        context.state.changed();
        return HttpReply::html(HtmlPage::message("Payment failed", "Your card was declined. Try another card."), 402);
    }
    // The amount always comes from the stored intent, never from the request.
    const double amount = intent->value("amount", 0.0);
    (*intent)["status"] = "paid";
    auto &wallet = (*account)["wallet"];
    // The first-top-up test is taken before the counter is raised, and a missing counter reads as
    // 0.
    const bool first = wallet.value("topups_completed", 0) == 0;
    wallet["topups_completed"] = wallet.value("topups_completed", 0) + 1;
    context.state.addTransaction(*account, "topup", "Wallet top-up (card •••• " + last4 + ")", amount);
    context.state.addActivity(*account, "topup", "Wallet top-up", amount);
    if (first)
        context.state.addTransaction(*account, "credit", "First top-up bonus", kFirstTopUpBonus);
    context.state.changed();
    return HttpReply::html(HtmlPage::render(
        "Payment complete",
        "<h1 class=\"ok\">Payment successful</h1><p>$" + util::money(amount) + " was added to your wallet"
            + std::string(first ? ", plus a $10.00 first top-up bonus" : "")
            + ".</p><p>You can close this tab and return to Quorvane, then refresh your balance.</p>"));
}

} // namespace quorvane::sandbox
