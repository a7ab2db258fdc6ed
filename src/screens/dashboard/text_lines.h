#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace quorvane {

// Breaks `text` into at most `maxLines` lines of `width` pixels at word
// boundaries; the last line ends with an ellipsis when text is left over.
QStringList textLines(const QString &text, const QFont &font, int width, int maxLines);

} // namespace quorvane
