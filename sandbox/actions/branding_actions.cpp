/*
 * Holds the store look-and-feel and panel-link actions: colour updates, logo upload, and
 * short-lived page keys for the payment-connect and auto-login pages. The colour and logo handlers
 * write into the account's store object and call changed so the state is saved. The link handlers
 * only create keys in SessionRegistry and build URLs on the configured base URL. All four actions
 * require a signed-in session.
 */
#include "sandbox/actions/branding_actions.h"

#include "sandbox/state/json_util.h"
#include "sandbox/state/sandbox_state.h"
#include "sandbox/state/session_registry.h"

#include <QRegularExpression>

namespace quorvane::sandbox {

using nlohmann::json;

namespace {

// 5 × 1024 × 1024 = 5,242,880 bytes. A file of exactly that size is still accepted.
constexpr qsizetype kMaxLogoBytes = 5 * 1024 * 1024;

ActionResult updateColors(ActionContext &context)
{
    // Both colours must match. For example, #1a2B3c passes, while #abc and 1a2b3c fail. Nothing is
    // written unless both match.
    static const QRegularExpression pattern(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    const std::string primary = util::trim(context.field("primary_color"));
    const std::string secondary = util::trim(context.field("secondary_color"));
    if (!pattern.match(util::q(primary)).hasMatch() || !pattern.match(util::q(secondary)).hasMatch())
        return ActionResult::refuse("Colours must be written as # followed by six hexadecimal digits.");
    // Saving colours also marks the color_scheme onboarding step as done.
    auto &store = (*context.account)["store"];
    store["primary"] = primary;
    store["secondary"] = secondary;
    (*context.account)["steps"]["color_scheme"] = true;
    context.state.changed();
    return ActionResult::success({{"primary_color", primary}, {"secondary_color", secondary}});
}

// The image kind by its first bytes; "" when it is none we take.
std::string imageKind(const QByteArray &data)
{
    // The kind comes from the file's leading signature bytes, never from its name or declared
    // type.
    if (data.startsWith("\x89PNG\r\n\x1a\n"))
        return "png";
    if (data.startsWith("\xff\xd8\xff"))
        return "jpg";
    if (data.startsWith("GIF87a") || data.startsWith("GIF89a"))
        return "gif";
    // The size test keeps mid(8, 4) inside the data.
    if (data.size() > 12 && data.startsWith("RIFF") && data.mid(8, 4) == "WEBP")
        return "webp";
    // SVG is text, so only the first 512 bytes are trimmed and lowercased. An XML prolog counts
    // only if an svg tag follows within those bytes.
    const QByteArray head = data.left(512).trimmed().toLower();
    if (head.startsWith("<svg") || (head.startsWith("<?xml") && head.contains("<svg")))
        return "svg";
    return {};
}

ActionResult uploadLogo(ActionContext &context)
{
    const UploadedFile *file = nullptr;
    // If several parts are named file, the last one wins.
    for (const auto &candidate : context.request.files) {
        if (candidate.fieldName == "file")
            file = &candidate;
    }
    if (!file || file->data.isEmpty())
        return ActionResult::refuse("No file uploaded.");
    if (file->data.size() > kMaxLogoBytes)
        return ActionResult::refuse("The file is too large. The maximum size is 5MB.");
    const std::string kind = imageKind(file->data);
    if (kind.empty())
        return ActionResult::refuse("Unsupported file type. Use PNG, JPG, GIF, WEBP or SVG.");
    // The stored name is a random hex suffix plus the detected kind as the extension, whatever the
    // upload was called. The bytes are kept as base64 in the document's logos map.
    const std::string name = "logo-" + util::randomHex(6) + "." + kind;
    context.state.document()["logos"][name] = file->data.toBase64().toStdString();
    const std::string url = context.config.baseUrl + "/wp-content/uploads/quorvane-logos/" + name;
    (*context.account)["store"]["logo"] = url;
    context.state.changed();
    return ActionResult::success({{"url", url}, {"file_name", file->fileName}});
}

ActionResult stripeConnectUrl(ActionContext &context)
{
    // The third argument is 30 × 60 = 1800, against 10 × 60 = 600 for the auto-login key.
    const std::string key = context.sessions.createPageKey(context.email(), "stripe", 30 * 60);
    return ActionResult::success({{"url", context.config.baseUrl + "/stripe-connect/?qv_connect=" + key}});
}

ActionResult autoLoginUrl(ActionContext &context)
{
    const std::string section = util::trim(context.field("section"));
    // Only these three words are accepted, so the section text placed in the URL is always one of
    // them.
    if (section != "add-client" && section != "branding" && section != "dashboard")
        return ActionResult::refuse("Unknown panel section.");
    const std::string key = context.sessions.createPageKey(context.email(), "autologin", 10 * 60);
    return ActionResult::success(
        {{"url", context.config.baseUrl + "/wp-admin/admin.php?page=quorvane&section=" + section + "&qv_autologin=" + key}});
}

} // namespace

void BrandingActions::registerInto(ActionTable &table)
{
    table["update_colors"] = {true, updateColors};
    table["upload_logo"] = {true, uploadLogo};
    table["get_stripe_connect_url"] = {true, stripeConnectUrl};
    table["get_autologin_url"] = {true, autoLoginUrl};
}

} // namespace quorvane::sandbox
