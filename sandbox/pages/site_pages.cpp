/*
 * Serves the public site for GET and HEAD only, leaving other methods to other handlers. Fixed
 * paths, mostly accepted with or without a trailing slash, map to the start page, legal text
 * pages, the update manifest, the platform logo and a reset-password notice. Store logos are read
 * from the state's "logos" object, where each value is base64 file data under the file name.
 * Unknown paths return nothing.
 */
#include "sandbox/pages/site_pages.h"

#include "sandbox/sandbox_config.h"
#include "sandbox/server/html_page.h"
#include "sandbox/state/json_util.h"
#include "sandbox/state/sandbox_state.h"

#include <QFile>

namespace quorvane::sandbox {

using nlohmann::json;

namespace {

const std::string kLogoPrefix = "/wp-content/uploads/quorvane-logos/";

HttpReply legal(const std::string &title, const std::string &text)
{
    // The title and text go into the page unescaped. Callers must escape anything variable, as the
    // download page does with the version.
    return HttpReply::html(HtmlPage::render(title, "<h1>" + title + "</h1><p>" + text + "</p>"
        "<p class=\"muted\">Sample text served by the Quorvane sandbox.</p>"));
}

HttpReply manifest(PageContext &context)
{
    const std::string version = context.config.options.publishedVersion.toStdString();
    const std::string base = context.config.baseUrl + "/download";
    return HttpReply::json({{"version", version}, {"url", base},
                            {"url_linux", base + "?os=linux"}, {"url_macos", base + "?os=macos"},
                            {"url_windows", base + "?os=windows"},
                            {"notes", "Sandbox build " + version}});
}

HttpReply platformLogo()
{
    QFile file(QStringLiteral(":/sandbox/logo.svg"));
    // If the resource is missing, the reply is a 404 with an empty body.
    if (!file.open(QIODevice::ReadOnly))
        return HttpReply::text("", "image/svg+xml", 404);
    return HttpReply::text(file.readAll().toStdString(), "image/svg+xml");
}

HttpReply storeLogo(const std::string &path, PageContext &context)
{
    // The name is the rest of the path after the prefix, used as a key into "logos".
    const std::string name = path.substr(kLogoPrefix.size());
    const json &logos = context.state.document()["logos"];
    if (!logos.contains(name) || !logos[name].is_string())
        return HttpReply::text("", "text/plain", 404);
    const QByteArray data = QByteArray::fromBase64(QByteArray::fromStdString(logos[name].get<std::string>()));
    // The type is the text after the last dot. "shop.png" gives "image/png", and "jpg" is mapped
    // to "image/jpeg". A name with no dot uses the whole name as its extension.
    const std::string extension = name.substr(name.rfind('.') + 1);
    const std::string type = extension == "svg" ? "image/svg+xml" : extension == "jpg" ? "image/jpeg" : "image/" + extension;
    HttpReply reply;
    reply.contentType = type;
    reply.body = data;
    return reply;
}

HttpReply home(PageContext &context)
{
    std::string accounts;
    for (const auto &account : context.state.document()["accounts"])
        accounts += "<li>" + HtmlPage::escape(account.value("email", std::string())) + "</li>";
    return HttpReply::html(HtmlPage::render("Quorvane sandbox",
        "<h1>Quorvane sandbox</h1><p>A local stand-in for the platform backend at "
        + HtmlPage::escape(context.config.baseUrl) + ".</p><p>Accounts:</p><ul>" + accounts + "</ul>"
        "<p><a href=\"/terms\">Terms</a> · <a href=\"/privacy-policy\">Privacy policy</a> · <a href=\"/download\">Download</a></p>"));
}

} // namespace

std::optional<HttpReply> SitePages::handle(const HttpRequest &request, PageContext &context)
{
    // HEAD takes the same paths as GET here.
    if (request.method != "GET" && request.method != "HEAD")
        return std::nullopt;
    const std::string &path = request.path;
    if (path == "/")
        return home(context);
    if (path == "/terms" || path == "/terms/")
        return legal("Terms of service", "By reselling services through Quorvane you agree to pay for every service "
                                         "you order from your wallet and to support your own clients.");
    if (path == "/privacy-policy" || path == "/privacy-policy/")
        return legal("Privacy policy", "We keep your account, store and client records to provide the service and "
                                       "never sell them. You can ask for your data to be deleted at any time.");
    if (path == "/download" || path == "/download/")
        return legal("Download Quorvane", "Version " + HtmlPage::escape(context.config.options.publishedVersion.toStdString())
                                              + " is the newest desktop version. In the sandbox there is nothing to download.");
    if (path == "/desktop-update.json")
        return manifest(context);
    // This path ends in .png, but the reply is the SVG resource with an SVG content type.
    if (path == "/wp-content/uploads/2025/08/logo.png")
        return platformLogo();
    // rfind with start 0 matches only at the beginning, so this is a prefix test.
    if (path.rfind(kLogoPrefix, 0) == 0)
        return storeLogo(path, context);
    if (path == "/reset-password/" || path == "/reset-password")
        return HttpReply::html(HtmlPage::message("Reset password", "In the sandbox, passwords are not reset by e-mail."));
    return std::nullopt;
}

} // namespace quorvane::sandbox
