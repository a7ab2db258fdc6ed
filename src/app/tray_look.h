#pragma once

#include <QString>

namespace quorvane {

struct NotificationsState;
struct WalletState;

// What the tray icon says about the account: the unread count on a badge, a
// warning tint while the main balance is low, the status a StatusNotifier
// tray shows, and the tool tip ("Quorvane — 3 unread · balance $12.50").
struct TrayLook
{
    // With auto top-up off, a main balance below this (cents) is low.
    static constexpr qint64 lowBalanceWithoutAutoTopupCents = 1000;

    int unread = 0;
    bool lowBalance = false;
    bool needsAttention = false;
    QString toolTip = QStringLiteral("Quorvane");

    // From the notification list and the wallet as their holders hold them;
    // a part not loaded (signed out, still loading) says nothing.
    static TrayLook from(const NotificationsState &notifications, const WalletState &wallet);
    // The badge's text: "" for none, "1" to "9", then "9+".
    static QString badgeText(int unread);

    friend bool operator==(const TrayLook &, const TrayLook &) = default;
};

} // namespace quorvane
