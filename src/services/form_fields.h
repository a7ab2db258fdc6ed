#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace quorvane {

// Form fields in the order they are sent.
using FormFields = QList<QPair<QString, QString>>;

} // namespace quorvane
