/*
 * Builds the HTML sent to browsers. escape makes text fit for element content or quoted
 * attributes. render wraps an already-built body in a fixed dark-themed document with an inline
 * stylesheet and a warning banner. message builds a heading-and-paragraph page from plain text
 * using both.
 */
#include "sandbox/server/html_page.h"

namespace quorvane::sandbox {

std::string HtmlPage::escape(const std::string &text)
{
    std::string out;
    // Reserving the input size covers the usual case of nothing to escape; each escape grows the
    // output past it.
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // Both quote characters are replaced, so escaped text can sit inside single- or
        // double-quoted attributes.
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string HtmlPage::render(const std::string &title, const std::string &body)
{
    // Only the title is escaped here; body is inserted as it stands, so callers must escape any
    // text they put into it.
    return "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" + escape(title) + "</title><style>"
           "body{font-family:-apple-system,'Segoe UI',Roboto,sans-serif;background:#121212;color:#f5f5f5;margin:0;padding:40px 16px}"
           "main{max-width:520px;margin:0 auto;background:#1e1e1e;border:1px solid #2c2c2c;border-radius:16px;padding:28px}"
           "h1{font-size:22px;margin-top:0}a{color:#a78bfa}p,li{color:#cfcfcf;line-height:1.5}"
           "label{display:block;margin:12px 0 4px;color:#aaa;font-size:14px}"
           "input,select{width:100%;box-sizing:border-box;padding:10px;border-radius:8px;border:1px solid #3a3a3a;background:#121212;color:#fff;font-size:15px}"
           "button{background:#6011ee;color:#fff;border:0;border-radius:10px;padding:12px 18px;font-size:16px;cursor:pointer;margin-top:16px}"
           "button.secondary{background:#2c2c2c}.muted{color:#888;font-size:13px}"
           ".row{display:flex;justify-content:space-between;padding:8px 0;border-bottom:1px solid #2c2c2c}"
           ".ok{color:#22c55e}.bad{color:#ef4444}.banner{font-size:12px;color:#f59e0b;margin-bottom:16px}"
           "</style></head><body><main><div class=\"banner\">Quorvane sandbox: nothing here is real.</div>"
           + body + "</main></body></html>";
}

std::string HtmlPage::message(const std::string &title, const std::string &text)
{
    // Both title and text are escaped, so message can take raw client text; for example, "a<b"
    // shows as "a&lt;b".
    return render(title, "<h1>" + escape(title) + "</h1><p>" + escape(text) + "</p>");
}

} // namespace quorvane::sandbox
