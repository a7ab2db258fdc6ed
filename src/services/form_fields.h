#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace quorvane {

// Form fields in the order they are sent.
using FormFields = QList<QPair<QString, QString>>;

// The backend's name for an operation: "quorvane_mobile_" + operation.
inline QString actionName(const char *operation)
{
    return QLatin1String("quorvane_mobile_") + QLatin1String(operation);
}

} // namespace quorvane
