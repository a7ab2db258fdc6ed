#pragma once

#include <string>

namespace quorvane::sandbox {

// The frame shared by every page the sandbox shows in a browser.
class HtmlPage final
{
public:
    static std::string escape(const std::string &text);
    // A complete page; body is already HTML.
    static std::string render(const std::string &title, const std::string &body);
    static std::string message(const std::string &title, const std::string &text);
};

} // namespace quorvane::sandbox
