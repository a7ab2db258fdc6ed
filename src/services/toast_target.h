#pragma once

#include <QString>

#include <optional>

namespace quorvane {

// What a desktop notification stands for, carried as its payload so that a
// click leads to it: a type of notification (the test toast, a warning the
// application raises itself), one backend notification (its type and id), or
// the notification sheet (a condensed toast that stands for several).
struct ToastTarget
{
    // The type key ("low_balance", ...); empty for the sheet.
    QString typeKey;
    // The backend notification, when the toast stands for one.
    std::optional<qint64> notificationId;
    // The toast stands for several notifications: the sheet lists them.
    bool sheet = false;

    static ToastTarget forType(QString typeKey, std::optional<qint64> notificationId = std::nullopt);
    static ToastTarget forSheet();

    // "low_balance", "low_balance#42", or "notifications" for the sheet.
    QString payload() const;
    // The target a payload stands for; text that is none of the above is
    // taken as a type key (which then leads nowhere).
    static ToastTarget fromPayload(const QString &payload);

    friend bool operator==(const ToastTarget &, const ToastTarget &) = default;
};

// A click on a desktop notification.
struct ToastClick
{
    ToastTarget target;
    // The desktop's token for giving the window the focus in answer to this
    // click (XDG activation), or empty when the notification server gave none.
    QString activationToken;
};

} // namespace quorvane
