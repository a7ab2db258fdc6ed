/*
 * Builds toast targets and turns them into payload text and back. fromPayload reverses payload:
 * "notifications" gives the sheet, text after the last '#' becomes the id when it parses as an
 * integer, and anything else is the type key.
 */
#include "services/toast_target.h"

namespace quorvane {

namespace {

// Constants without a constructor: nothing here runs when the library loads.
constexpr QLatin1StringView sheetPayload("notifications");

} // namespace

ToastTarget ToastTarget::forType(QString typeKey, std::optional<qint64> notificationId)
{
    ToastTarget target;
    target.typeKey = std::move(typeKey);
    target.notificationId = notificationId;
    return target;
}

ToastTarget ToastTarget::forSheet()
{
    ToastTarget target;
    target.sheet = true;
    return target;
}

QString ToastTarget::payload() const
{
    if (sheet)
        return QString(sheetPayload);
    // Without an id the payload is the bare key, which fromPayload reads back as a key without an
    // id.
    if (!notificationId)
        return typeKey;
    return typeKey + u'#' + QString::number(*notificationId);
}

ToastTarget ToastTarget::fromPayload(const QString &payload)
{
    if (payload == sheetPayload)
        return forSheet();
    // The last '#' is taken: "low_balance#42" gives key "low_balance" and id 42, while "a#b" stays
    // the key "a#b" with no id.
    const qsizetype hash = payload.lastIndexOf(u'#');
    if (hash >= 0) {
        bool ok = false;
        const qint64 id = payload.mid(hash + 1).toLongLong(&ok);
        if (ok)
            return forType(payload.left(hash), id);
    }
    return forType(payload);
}

} // namespace quorvane
