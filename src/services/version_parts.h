#pragma once

#include <QList>
#include <QString>

namespace quorvane {

// A dot-separated version's parts as numbers; a part that does not parse
// (empty, "3-beta", "ver2", too large) counts as 0.
QList<qint64> versionParts(const QString &version);

} // namespace quorvane
