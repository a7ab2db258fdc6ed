/*
 * Handles the Google authorization path in three steps. handle first checks redirect_uri
 * (plain-HTTP loopback only), response_type (id_token only) and nonce (must be present). A request
 * without login_hint gets the account chooser. It lists the state's accounts, one fixed new-user
 * entry and a form for any other email. Each entry sends the same OAuth parameters back to this
 * path, now with login_hint. With login_hint, issue signs an identity token through IdToken using
 * the configured secret and redirects to redirect_uri with the token in the fragment.
 */
#include "sandbox/pages/google_pages.h"

#include "sandbox/sandbox_config.h"
#include "sandbox/pages/id_token.h"
#include "sandbox/server/html_page.h"
#include "sandbox/state/json_util.h"
#include "sandbox/state/sandbox_state.h"

#include <QCryptographicHash>
#include <QUrl>

namespace quorvane::sandbox {

using nlohmann::json;

namespace {

// Identity tokens go only to this machine: the redirect must be plain HTTP on
// a loopback address.
bool loopbackRedirect(const std::string &address)
{
    const QUrl url(util::q(address), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("http") || !url.userInfo().isEmpty() || url.hasFragment())
        return false;
    const QString host = url.host();
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") || host == QLatin1String("::1");
}

std::string hidden(const std::string &name, const std::string &value)
{
    // Only the value is escaped. Every caller here passes a literal field name.
    return "<input type=\"hidden\" name=\"" + name + "\" value=\"" + HtmlPage::escape(value) + "\">";
}

std::string passThrough(const HttpRequest &request)
{
    // Missing parameters are sent as empty values. They still reach handle's checks again when the
    // chooser form comes back.
    std::string out;
    for (const char *name : {"client_id", "redirect_uri", "response_type", "scope", "nonce", "prompt"})
        out += hidden(name, request.queryValue(name));
    return out;
}

std::string chooserEntry(const HttpRequest &request, const std::string &email, const std::string &name, const std::string &note)
{
    // The note follows " · " only when it is non-empty.
    return "<form method=\"get\" action=\"" + std::string(GooglePages::kAuthPath) + "\">" + passThrough(request)
        + hidden("login_hint", email) + hidden("login_name", name)
        + "<button class=\"secondary\" style=\"width:100%;text-align:left\"><b>" + HtmlPage::escape(name) + "</b><br><span class=\"muted\">"
        + HtmlPage::escape(email) + (note.empty() ? "" : " · " + HtmlPage::escape(note)) + "</span></button></form>";
}

HttpReply chooser(const HttpRequest &request, PageContext &context)
{
    std::string body = "<h1>Choose an account</h1><p>to continue to Quorvane</p>";
    for (const auto &account : context.state.document()["accounts"]) {
        body += chooserEntry(request, account.value("email", std::string()), account.value("name", std::string()),
                             account.value("two_factor", false) ? "two-factor sign-in" : "");
    }
    // This entry is added whatever accounts are stored. It lets a sign-in go through with an email
    // that has no stored account.
    body += chooserEntry(request, "alex.morgan@gmail.example", "Alex Morgan", "new to Quorvane");
    body += "<h2 style=\"font-size:16px;margin-top:24px\">Use another account</h2><form method=\"get\" action=\""
        + std::string(GooglePages::kAuthPath) + "\">" + passThrough(request)
        + "<label>Email</label><input name=\"login_hint\" type=\"email\" required>"
          "<label>Name</label><input name=\"login_name\"><button>Continue</button></form>";
    // Cancelling returns to the app like success does, but with error=access_denied in the
    // fragment instead of a token.
    const std::string cancel = request.queryValue("redirect_uri") + "#error=access_denied";
    body += "<p><a href=\"" + HtmlPage::escape(cancel) + "\">Cancel</a></p>";
    return HttpReply::html(HtmlPage::render("Sign in with Google", body));
}

HttpReply issue(const HttpRequest &request, PageContext &context)
{
    const std::string email = util::lower(util::trim(request.queryValue("login_hint")));
    if (email.find('@') == std::string::npos || email.size() > 254)
        return HttpReply::html(HtmlPage::message("Sign in with Google", "Please enter a valid email address."), 400);
    std::string name = util::trim(request.queryValue("login_name"));
    if (name.empty())
        name = email.substr(0, email.find('@'));
    const std::int64_t now = util::now();
    const std::string clientId = request.queryValue("client_id");
    // sub is the first 21 hex characters of the SHA-1 of the normalised email, so it is the same
    // for an email on every run. The token expires 3600 seconds after issue, and IdToken::verify
    // rejects it after that. The request's nonce is copied so the app can match the token to its
    // request.
    const json payload = {
        {"iss", "https://accounts.google.com"}, {"azp", clientId}, {"aud", clientId},
        {"sub", QCryptographicHash::hash(QByteArray::fromStdString(email), QCryptographicHash::Sha1).toHex().left(21).toStdString()},
        {"email", email}, {"email_verified", true}, {"name", name}, {"iat", now}, {"exp", now + 3600},
        {"nonce", request.queryValue("nonce")},
    };
    const std::string token = IdToken::sign(payload, context.config.idTokenSecret);
    // The token uses only base64url characters and dots, so it goes into the fragment as is.
    return HttpReply::redirect(request.queryValue("redirect_uri") + "#id_token=" + token + "&authuser=0&prompt=consent");
}

} // namespace

std::optional<HttpReply> GooglePages::handle(const HttpRequest &request, PageContext &context)
{
    if (request.path != kAuthPath)
        return std::nullopt;
    // redirect_uri is checked first, so no error page or Cancel link ever points at an address
    // that failed the loopback test.
    if (!loopbackRedirect(request.queryValue("redirect_uri")))
        return HttpReply::html(HtmlPage::message("Error 400: redirect_uri_mismatch",
                                                 "The redirect address must be a plain-HTTP loopback address."), 400);
    if (request.queryValue("response_type") != "id_token")
        return HttpReply::html(HtmlPage::message("Error 400: unsupported_response_type", "Only response_type=id_token is supported."), 400);
    if (request.queryValue("nonce").empty())
        return HttpReply::html(HtmlPage::message("Error 400: invalid_request", "Missing required parameter: nonce."), 400);
    // Only the parameter's presence counts here. An empty login_hint still goes to issue and gets
    // the 400 for an invalid email.
    if (request.query.count("login_hint"))
        return issue(request, context);
    return chooser(request, context);
}

} // namespace quorvane::sandbox
