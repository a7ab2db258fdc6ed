#include "app/tray_look.h"

#include "models/money.h"
#include "providers/notifications_provider.h"
#include "providers/wallet_provider.h"

#include <QStringList>

namespace quorvane {

TrayLook TrayLook::from(const NotificationsState &notifications, const WalletState &wallet)
{
    TrayLook look;
    QStringList parts;
    bool unreadUrgent = false;
    if (notifications.status == LoadingStatus::loaded) {
        look.unread = notifications.unreadCount();
        parts.append(QString::number(look.unread) + QStringLiteral(" unread"));
        for (const AppNotification &notification : notifications.notifications) {
            if (!notification.isRead()
                && (notification.type() == NotificationType::paymentFailed
                    || notification.type() == NotificationType::lowBalance))
                unreadUrgent = true;
        }
    }
    if (wallet.status == LoadingStatus::loaded) {
        // Below the auto top-up's threshold, the top-up has not (yet) run;
        // without auto top-up, below $10.
        const qint64 threshold
            = wallet.autoTopupEnabled ? wallet.autoTopupThresholdCents : lowBalanceWithoutAutoTopupCents;
        look.lowBalance = wallet.mainBalanceCents < threshold;
        parts.append(QStringLiteral("balance $") + money::formatCents(wallet.mainBalanceCents));
    }
    look.needsAttention = unreadUrgent || look.lowBalance;
    if (!parts.isEmpty())
        look.toolTip += QStringLiteral(" — ") + parts.join(QStringLiteral(" · "));
    return look;
}

QString TrayLook::badgeText(int unread)
{
    if (unread <= 0)
        return QString();
    if (unread > 9)
        return QStringLiteral("9+");
    return QString::number(unread);
}

} // namespace quorvane
