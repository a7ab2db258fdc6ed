#pragma once

#include <QString>
#include <QWidget>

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

// Gives `widget` the tool tip above. Screen readers take a widget's tool tip
// as its description when it has none, markup and all, so the description
// is set to the same text, plain. (Elided lines set it on every resize:
// unchanged, nothing is announced.)
inline void setPlainToolTip(QWidget *widget, const QString &text)
{
    const QString toolTip = plainToolTip(text);
    if (widget->toolTip() != toolTip)
        widget->setToolTip(toolTip);
    if (widget->accessibleDescription() != text)
        widget->setAccessibleDescription(text);
}

} // namespace quorvane
