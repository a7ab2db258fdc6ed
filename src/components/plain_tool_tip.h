#pragma once

#include <QString>

namespace quorvane {

// A tool tip that reads as exactly the characters of `text`. Qt shows a tool
// tip as rich text whenever it looks like markup, so a name such as
// "<b>X</b><img src=...>" would render bold and load the image; the text is
// escaped inside a rich-text frame instead, keeping its spaces and line
// breaks. Empty text gives an empty tool tip (none is shown).
inline QString plainToolTip(const QString &text)
{
    if (text.isEmpty())
        return {};
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace quorvane
