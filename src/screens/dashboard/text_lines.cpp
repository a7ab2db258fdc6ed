/*
 * Wraps a label with QTextLayout, copying each laid-out line's span of the source text and
 * stopping at the last allowed line.
 */
#include "screens/dashboard/text_lines.h"

#include <QFontMetrics>
#include <QTextLayout>

namespace quorvane {

QStringList textLines(const QString &text, const QFont &font, int width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty() || width <= 0 || maxLines <= 0)
        return lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With maxLines 2 the second line holds everything after the first, whitespace collapsed;
        // with maxLines 1 the whole text is elided onto one line.
        if (lines.size() == maxLines - 1) {
            // The last allowed line takes the rest of the text, cut with an ellipsis.
            const QString rest = text.mid(line.textStart()).simplified();
            lines << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

} // namespace quorvane
