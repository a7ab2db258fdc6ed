/*
 * Splits on dots and trims each part: "1. 2" gives [1, 2], "" gives [0], "1.2." gives [1, 2, 0].
 */
#include "services/version_parts.h"

#include <QStringList>

namespace quorvane {

QList<qint64> versionParts(const QString &version)
{
    QList<qint64> parts;
    for (const QString &part : version.split(QLatin1Char('.'))) {
        bool ok = false;
        const qint64 value = part.trimmed().toLongLong(&ok);
        parts.append(ok ? value : 0);
    }
    return parts;
}

} // namespace quorvane
