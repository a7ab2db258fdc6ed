#pragma once

#include "models/notification_type.h"

#include "navigation/screen.h"
#include "providers/account_notifier.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <chrono>
#include <memory>

class QScrollArea;

namespace quorvane {

class ActionRow;
class AppBar;
class AvatarCircle;
class ElidedLabel;
class IconButton;
class InfoRow;
class RemoteStateView;
class ToggleRow;

// The reseller's account page: the profile, two-factor sign-in, active
// sign-ins, auto top-up, push notifications, launch at login, the version, the
// legal pages, sign-out and the deletion request.
//
// It keeps its own record (an AccountNotifier that lives with the page), so
// reopening the page fetches the account again. Until a load has succeeded the
// two-factor, push and auto top-up rows are disabled: the page is drawn from
// an empty record then, and its made-up positions and amounts must not be
// sent back as the reseller's settings.
class AccountSettingsScreen final : public Screen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AccountSettingsScreen)

public:
    static constexpr std::chrono::milliseconds deletionMessageDuration{6000};

    explicit AccountSettingsScreen(QWidget *parent = nullptr);
    ~AccountSettingsScreen() override;

    const AccountState &state() const { return m_holder->state(); }
    QString appVersion() const { return m_appVersion; }
    RemoteStateView *view() const { return m_view; }

    // Loads the record again, keeping the page on screen (pull-to-refresh).
    QCoro::Task<void> refresh();

    static QString deleteDialogText()
    {
        return QStringLiteral("This will request deletion of your account, store, clients, and balance. We process "
                              "within 30 days. Type DELETE to confirm.");
    }

private:
    QScrollArea *buildPage();
    QWidget *profileCard();
    void redraw();
    void loadAppVersion();
    void loadStartupState();
    void toggleStartup(bool enabled);
    void setDesktopNotifications(NotificationType type, bool enabled);
    void copyEmail();
    void openLegalPage(const QString &path);
    void changePassword();

    static QCoro::Task<void> toggle2fa(QPointer<AccountSettingsScreen> screen, bool enabled);
    static QCoro::Task<void> togglePush(QPointer<AccountSettingsScreen> screen, bool enabled);
    static QCoro::Task<void> editAutoTopup(QPointer<AccountSettingsScreen> screen);
    static QCoro::Task<void> confirmDeleteAccount(QPointer<AccountSettingsScreen> screen);

    std::unique_ptr<AccountNotifier> m_holder;
    AppBar *m_appBar;
    RemoteStateView *m_view;
    QPointer<AvatarCircle> m_avatar;
    QPointer<ElidedLabel> m_name;
    QPointer<ElidedLabel> m_email;
    QPointer<IconButton> m_copy;
    QPointer<ToggleRow> m_twoFactor;
    QPointer<InfoRow> m_devices;
    QPointer<ActionRow> m_autoTopup;
    QPointer<ToggleRow> m_push;
    QPointer<ToggleRow> m_startup;
    // The desktop notification switches, one per type, in the settings' order.
    QList<std::pair<NotificationType, QPointer<ToggleRow>>> m_desktopSwitches;
    QPointer<InfoRow> m_version;
    QPointer<ActionRow> m_delete;
    int m_failuresShown = 0;
    bool m_startupEnabled = false;
    bool m_startupBusy = false;
    QString m_appVersion;
};

} // namespace quorvane
