/*
 * Builds the four browser pages of the loopback sign-in as UTF-8 HTML. Each function picks a fixed
 * heading, a message and, for two of them, a script, then wraps them in the shared frame. Only the
 * logo address comes from the caller, and the frame escapes it.
 */
#include "services/google_sign_in_pages.h"

namespace quorvane {

namespace {

// The body is inserted unescaped, so only fixed markup may be passed. The logo URL goes through
// toHtmlEscaped, so a quote or angle bracket in it cannot end the src attribute.
QString frame(const QString &logoUrl, const QString &body)
{
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                          "<title>Quorvane</title>"
                          "<style>body{font-family:sans-serif;text-align:center;background:#121212;"
                          "color:#fff;padding:60px;margin:0}"
                          "img{width:200px;margin-bottom:24px}p{color:#aaa}</style></head><body>"
                          "<img src=\"")
        + logoUrl.toHtmlEscaped() + QStringLiteral("\" alt=\"\">") + body + QStringLiteral("</body></html>\n");
}

} // namespace

QByteArray GoogleSignInPages::completionPage(const QString &logoUrl)
{
    // The script reads the fragment after "#", takes id_token from it and replaces the page with
    // /callback carrying the URL-encoded token in the query, where the server can read it. With no
    // id_token, the page shows a failure message and makes no request.
    const QString body = QStringLiteral(
        "<h2 id=\"title\">Completing sign-in...</h2>"
        "<p id=\"message\">Please wait...</p>"
        "<script>\n"
        "(function () {\n"
        "  var params = new URLSearchParams(window.location.hash.substring(1));\n"
        "  var token = params.get('id_token');\n"
        "  if (token) {\n"
        "    window.location.replace('/callback?id_token=' + encodeURIComponent(token));\n"
        "  } else {\n"
        "    document.getElementById('title').textContent = 'Sign-in failed';\n"
        "    document.getElementById('message').textContent = 'No token received. Please try again.';\n"
        "  }\n"
        "})();\n"
        "</script>");
    return frame(logoUrl, body).toUtf8();
}

QByteArray GoogleSignInPages::successPage(const QString &logoUrl)
{
    const QString body = QStringLiteral(
        "<h2 style=\"color:#22C55E\">Sign-in successful!</h2>"
        "<p>You can close this tab and return to Quorvane.</p>"
        "<script>setTimeout(function () { window.close(); }, 2000);</script>");
    return frame(logoUrl, body).toUtf8();
}

QByteArray GoogleSignInPages::failurePage(const QString &logoUrl)
{
    const QString body = QStringLiteral("<h2>Sign-in failed</h2>"
                                        "<p>Return to Quorvane and try again.</p>");
    return frame(logoUrl, body).toUtf8();
}

QByteArray GoogleSignInPages::codeRequiredPage(const QString &logoUrl)
{
    const QString body = QStringLiteral("<h2>One more step</h2>"
                                        "<p>Return to Quorvane and enter your two-factor code.</p>");
    return frame(logoUrl, body).toUtf8();
}

} // namespace quorvane
