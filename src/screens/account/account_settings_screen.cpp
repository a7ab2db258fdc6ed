/*
 * Shows the account settings page. A RemoteStateView shows a spinner during the account holder's
 * first load, then a scrolling page of sectioned rows built by `buildPage`. The constructor starts
 * the account load and reads the app version and launch-at-login state from the platform. Each
 * change of the holder runs `redraw`, which copies the state into the row widgets kept as members.
 * Backend changes run in static coroutines that hold the screen through a QPointer and check it
 * again after every await, because the screen may close meanwhile. The launch-at-login and desktop
 * notification switches change local settings synchronously and report failures in the message
 * bar.
 */
#include "screens/account/account_settings_screen.h"

#include "navigation/navigator.h"
#include "screens/routes.h"
#include "components/app_bar.h"
#include "components/button_base.h"
#include "components/card.h"
#include "components/circular_progress.h"
#include "components/dialog.h"
#include "components/divider.h"
#include "components/icon_button.h"
#include "components/message_bar.h"
#include "components/offline_guard.h"
#include "components/notification_tile.h"
#include "components/remote_state_view.h"
#include "components/section_label.h"
#include "components/text_field.h"
#include "platform/app_info.h"
#include "platform/clipboard.h"
#include "platform/launch_at_login.h"
#include "platform/platform_services.h"
#include "platform/url_opener.h"
#include "providers/auth_provider.h"
#include "providers/registry.h"
#include "screens/account/action_row.h"
#include "screens/account/auto_topup_sheet.h"
#include "screens/account/avatar_circle.h"
#include "components/elided_label.h"
#include "screens/account/info_row.h"
#include "screens/account/toggle_row.h"
#include "screens/routes.h"
#include "config/build_settings.h"
#include "services/desktop_notification_settings.h"
#include "services/error_text.h"
#include "services/open_address.h"
#include "theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>

namespace quorvane {

namespace {

// A card holding the rows of one section, with dividers that start where the
// rows' text starts.
Card *sectionCard(std::initializer_list<QWidget *> rows)
{
    // Zero margins on the sides, so each row sets its own inset. Only the vertical padding of 4
    // comes from the card.
    auto *card = new Card;
    card->contentLayout()->setContentsMargins(0, 4, 0, 4);
    card->contentLayout()->setSpacing(0);
    bool first = true;
    for (QWidget *row : rows) {
        // Dividers go only between rows: three rows give two dividers, one row gives none.
        if (!first) {
            auto *divider = new Divider(Qt::Horizontal, card);
            divider->setIndent(ListTile::textIndent);
            card->contentLayout()->addWidget(divider);
        }
        first = false;
        card->contentLayout()->addWidget(row);
    }
    return card;
}

// The same for a list of rows built at run time.
Card *sectionCard(const QList<QWidget *> &rows)
{
    // Builds the same layout as the initializer-list overload, for rows built in a loop.
    auto *card = new Card;
    card->contentLayout()->setContentsMargins(0, 4, 0, 4);
    card->contentLayout()->setSpacing(0);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Index 0 takes no divider, so n rows give n − 1 dividers.
        if (i > 0) {
            auto *divider = new Divider(Qt::Horizontal, card);
            divider->setIndent(ListTile::textIndent);
            card->contentLayout()->addWidget(divider);
        }
        card->contentLayout()->addWidget(rows.at(i));
    }
    return card;
}

// Points at string literals; the rows convert them with `fromLatin1`.
struct DesktopSwitchText
{
    const char *title;
    const char *subtitle;
};

DesktopSwitchText desktopSwitchText(NotificationType type)
{
    switch (type) {
    case NotificationType::storefrontSale:
        return {"Storefront sales", "An order in your storefront"};
    case NotificationType::newClient:
        return {"New clients", "A client signs up"};
    case NotificationType::serviceActivated:
        return {"Activated services", "A client's service goes live"};
    case NotificationType::paymentFailed:
        return {"Failed payments", "A charge did not go through"};
    case NotificationType::lowBalance:
        return {"Low balance", "Your wallet is running low"};
    case NotificationType::renewal:
        return {"Renewals", "A service renews"};
    // Announcements break out of the switch and share the final return with any value no case
    // matches.
    case NotificationType::announcement:
        break;
    }
    return {"Announcements", "News from the platform"};
}

// Adds 20 pixels of space, then the uppercased title inset by 4, then the card.
void addSection(QVBoxLayout *column, const QString &title, Card *card)
{
    column->addSpacing(20);
    // Section titles are shown in capitals.
    auto *label = new SectionLabel(title.toUpper());
    label->setContentsMargins(4, 0, 0, 8);
    column->addWidget(label);
    column->addWidget(card);
}

// The legal pages are opened only as web addresses with a host: a site base
// address of another scheme (file:, javascript:) opens nothing.
bool isWebAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"https" || scheme == u"http") && !url.host().isEmpty();
}

QString startupFailure(const QString &reason)
{
    return QStringLiteral("Could not change startup setting: ") + reason;
}

} // namespace

// The holder is created before the view and the app bar, and the constructor connects its change
// signal before the first load begins.
AccountSettingsScreen::AccountSettingsScreen(QWidget *parent)
    : Screen(parent)
    , m_holder(AccountNotifier::create())
    , m_appBar(new AppBar(QStringLiteral("Account"), this))
    , m_view(new RemoteStateView(QStringLiteral("account"), this))
{
    setObjectName(QStringLiteral("accountSettingsScreen"));
    const AppTheme theme = AppTheme::darkTheme();
    theme.fillBackground(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_appBar->setBackButtonVisible(true);
    // Pops only when this screen is the top of the stack.
    connect(m_appBar, &AppBar::backRequested, this, [this] { Navigator::popIfTop(this); });
    layout->addWidget(m_appBar);
    layout->addWidget(m_view, 1);

    m_view->setLoadingFactory([] {
        auto *holder = new QWidget;
        auto *centre = new QVBoxLayout(holder);
        auto *progress = new CircularProgress(CircularProgress::Size::Normal, holder);
        progress->setObjectName(QStringLiteral("accountProgress"));
        progress->setColor(AppTheme::darkTheme().primary);
        centre->addWidget(progress, 0, Qt::AlignCenter);
        return holder;
    });
    // The page is built by this factory, so the row members exist only once the view has asked for
    // content.
    m_view->setContentFactory([this] { return buildPage(); });
    // The view (and its pull-to-refresh) belongs to this screen, so it never calls a gone screen.
    m_view->setOnRefresh([this] { return refresh(); });
    connect(m_holder.get(), &StateHolder::changed, this, &AccountSettingsScreen::redraw);

    // The three start loads: the account from the backend, the version and
    // the launch-at-login state from the platform.
    m_holder->load();
    loadAppVersion();
    loadStartupState();
    // Draws once right away, so the view shows the spinner or content without waiting for a change
    // signal.
    redraw();
}

AccountSettingsScreen::~AccountSettingsScreen() = default;

// Returns the holder's refresh task, so pull-to-refresh can wait on it.
QCoro::Task<void> AccountSettingsScreen::refresh()
{
    return m_holder->refresh();
}

// For example, version "2.1.0" and build "37" give "2.1.0 (37)". With no app info, or a thrown
// std::exception, `m_appVersion` stays empty.
void AccountSettingsScreen::loadAppVersion()
{
    AppInfo *info = Registry::instance().platform().appInfo;
    if (!info)
        return;
    try {
        m_appVersion = info->version() + QStringLiteral(" (") + info->buildNumber() + QStringLiteral(")");
    } catch (const std::exception &) {
        // The row keeps "—".
    }
}

// With no launch-at-login service, or a thrown std::exception, `m_startupEnabled` keeps its
// previous value.
void AccountSettingsScreen::loadStartupState()
{
    LaunchAtLogin *launch = Registry::instance().platform().launchAtLogin;
    if (!launch)
        return;
    try {
        m_startupEnabled = launch->isEnabled();
    } catch (const std::exception &) {
        // The switch stays off.
    }
}

// Each call creates new row widgets and repoints the row members at them, so `redraw` always
// updates the rows of the latest page.
QScrollArea *AccountSettingsScreen::buildPage()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("accountList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("accountContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(0);
    column->addWidget(profileCard());

    // Row handlers capture this guarded pointer, so a coroutine started from a row can tell when
    // the screen is gone.
    QPointer<AccountSettingsScreen> self(this);

    m_twoFactor = new ToggleRow(QStringLiteral("shield"), QStringLiteral("Two-factor authentication"),
                                QStringLiteral("Email a 6-digit code on every sign-in"));
    m_twoFactor->setObjectName(QStringLiteral("twoFactorRow"));
    // The signal carries the requested value. The switch shows the holder's value once `redraw`
    // runs after the change.
    connect(m_twoFactor, &ToggleRow::toggleRequested, this, [self](bool on) { toggle2fa(self, on); });
    // Backend-bound rows are guarded offline. The local switches below are not.
    OfflineGuard::guard(m_twoFactor);
    auto *password = new ActionRow(QStringLiteral("lock_outline"), QStringLiteral("Change password"));
    password->setObjectName(QStringLiteral("changePasswordRow"));
    connect(password, &ActionRow::activated, this, &AccountSettingsScreen::changePassword);
    OfflineGuard::guard(password);
    m_devices = new InfoRow(QStringLiteral("devices"), QStringLiteral("Active sign-ins"));
    m_devices->setObjectName(QStringLiteral("activeSignInsRow"));
    addSection(column, QStringLiteral("Security"), sectionCard({m_twoFactor, password, m_devices}));

    m_autoTopup = new ActionRow(QStringLiteral("autorenew"), QStringLiteral("Auto top-up"));
    m_autoTopup->setObjectName(QStringLiteral("autoTopupRow"));
    connect(m_autoTopup, &ActionRow::activated, this, [self] { editAutoTopup(self); });
    OfflineGuard::guard(m_autoTopup);
    addSection(column, QStringLiteral("Wallet"), sectionCard({m_autoTopup}));

    m_push = new ToggleRow(QStringLiteral("notifications_none"), QStringLiteral("Push notifications"),
                           QStringLiteral("Order alerts, ticket replies, payouts"));
    m_push->setObjectName(QStringLiteral("pushRow"));
    connect(m_push, &ToggleRow::toggleRequested, this, [self](bool on) { togglePush(self, on); });
    OfflineGuard::guard(m_push);
    addSection(column, QStringLiteral("Notifications"), sectionCard({m_push}));

    // Kept on this computer: which notifications reach its desktop. The bell
    // and the sheet list every type either way.
    QList<QWidget *> desktopRows;
    // Emptied so `redraw` never walks switches from an earlier page.
    m_desktopSwitches.clear();
    for (const NotificationType type : DesktopNotificationSettings::types()) {
        const DesktopSwitchText text = desktopSwitchText(type);
        auto *row = new ToggleRow(NotificationTile::typeIconName(type), QString::fromLatin1(text.title),
                                  QString::fromLatin1(text.subtitle));
        row->setObjectName(QStringLiteral("desktopSwitch_") + notificationTypeKey(type));
        // Captures `this` directly: the setter finishes before returning, with no await.
        connect(row, &ToggleRow::toggleRequested, this, [this, type](bool on) { setDesktopNotifications(type, on); });
        m_desktopSwitches.append({type, row});
        desktopRows.append(row);
    }
    addSection(column, QStringLiteral("Desktop notifications"), sectionCard(desktopRows));
    auto *desktopNote = new QLabel(QStringLiteral("On this computer. Switched off, they still show under the bell."));
    desktopNote->setObjectName(QStringLiteral("desktopNotificationsNote"));
    desktopNote->setWordWrap(true);
    desktopNote->setContentsMargins(4, 8, 4, 0);
    desktopNote->setFont(AppTheme::darkTheme().font(12));
    QPalette notePalette = desktopNote->palette();
    notePalette.setColor(QPalette::WindowText, AppTheme::darkTheme().textMuted);
    desktopNote->setPalette(notePalette);
    column->addWidget(desktopNote);

    m_startup = new ToggleRow(QStringLiteral("power_settings_new"), QStringLiteral("Launch on startup"),
                              QStringLiteral("Open Quorvane automatically when you log in"));
    m_startup->setObjectName(QStringLiteral("startupRow"));
    // Changed on this computer only, so the row has no offline guard.
    connect(m_startup, &ToggleRow::toggleRequested, this, &AccountSettingsScreen::toggleStartup);
    m_version = new InfoRow(QStringLiteral("info_outline"), QStringLiteral("Version"));
    m_version->setObjectName(QStringLiteral("versionRow"));
    auto *privacy = new ActionRow(QStringLiteral("privacy_tip"), QStringLiteral("Privacy policy"));
    privacy->setObjectName(QStringLiteral("privacyRow"));
    // The path is appended to the site base address, and `isWebAddress` checks the result.
    connect(privacy, &ActionRow::activated, this, [this] { openLegalPage(QStringLiteral("/privacy-policy")); });
    auto *terms = new ActionRow(QStringLiteral("description"), QStringLiteral("Terms of service"));
    terms->setObjectName(QStringLiteral("termsRow"));
    connect(terms, &ActionRow::activated, this, [this] { openLegalPage(QStringLiteral("/terms")); });
    addSection(column, QStringLiteral("App"), sectionCard({m_startup, m_version, privacy, terms}));

    auto *signOut = new ActionRow(QStringLiteral("logout"), QStringLiteral("Sign out"));
    signOut->setObjectName(QStringLiteral("signOutRow"));
    // Sign-out needs no confirmation and goes straight to the auth holder.
    connect(signOut, &ActionRow::activated, this, [] { Registry::instance().read(authProvider).logout(); });
    m_delete = new ActionRow(QStringLiteral("delete_forever"), QStringLiteral("Delete account"));
    m_delete->setObjectName(QStringLiteral("deleteAccountRow"));
    m_delete->setDestructive(true);
    connect(m_delete, &ActionRow::activated, this, [self] { confirmDeleteAccount(self); });
    OfflineGuard::guard(m_delete);
    addSection(column, QStringLiteral("Danger zone"), sectionCard({signOut, m_delete}));
    column->addStretch(1);

    scroll->setWidget(content);
    return scroll;
}

// The avatar, name and email labels and the copy button are kept as members so `redraw` can fill
// them.
QWidget *AccountSettingsScreen::profileCard()
{
    const AppTheme theme = AppTheme::darkTheme();
    auto *card = new Card;
    card->setObjectName(QStringLiteral("profileCard"));
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    m_avatar = new AvatarCircle(card);
    m_avatar->setObjectName(QStringLiteral("avatar"));
    row->addWidget(m_avatar, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_name = new ElidedLabel(card);
    m_name->setObjectName(QStringLiteral("profileName"));
    m_name->setFont(theme.font(18, QFont::Bold));
    QPalette np = m_name->palette();
    np.setColor(QPalette::WindowText, theme.onColor);
    m_name->setPalette(np);
    m_email = new ElidedLabel(card);
    m_email->setObjectName(QStringLiteral("profileEmail"));
    m_email->setFont(theme.font(14));
    QPalette ep = m_email->palette();
    ep.setColor(QPalette::WindowText, theme.textSecondary);
    m_email->setPalette(ep);
    texts->addWidget(m_name);
    texts->addWidget(m_email);
    row->addLayout(texts, 1);

    m_copy = new IconButton(QStringLiteral("content_copy"), QStringLiteral("Copy email"), card);
    m_copy->setObjectName(QStringLiteral("copyEmailButton"));
    m_copy->setColor(theme.textSecondary);
    m_copy->setIconPixelSize(20);
    connect(m_copy, &IconButton::clicked, this, &AccountSettingsScreen::copyEmail);
    row->addWidget(m_copy, 0, Qt::AlignVCenter);
    card->contentLayout()->addLayout(row);
    return card;
}

// Called for each holder change and after each local setting change. Every visible value is set
// again from the current state.
void AccountSettingsScreen::redraw()
{
    const AccountState &state = m_holder->state();
    // During the first load only the spinner shows, and the row members are not touched.
    if (state.firstLoadRunning()) {
        m_view->showLoading();
        return;
    }
    // Content is shown first, and only then are the row members that `buildPage` created set.
    m_view->showContent();
    const Account &account = state.account;

    const QString name = account.name();
    m_avatar->setLetter(AvatarCircle::letterFor(name, account.email()));
    // A blank or whitespace-only name shows "Account" instead. Otherwise the name is shown
    // untrimmed.
    m_name->setFullText(name.trimmed().isEmpty() ? QStringLiteral("Account") : name);
    m_email->setFullText(account.email());
    // An empty email hides its label and disables the copy button.
    m_email->setVisible(!account.email().isEmpty());
    m_copy->setEnabled(!account.email().isEmpty());

    m_twoFactor->setChecked(account.twoFactorEnabled());
    m_twoFactor->setBusy(state.twoFactorBusy);
    m_devices->setValue(account.activeDevicesLabel());
    m_autoTopup->setSubtitle(account.autoTopupSummary());
    m_autoTopup->setBusy(state.autoTopupBusy);
    m_push->setChecked(account.pushEnabled());
    m_push->setBusy(state.pushBusy);
    // Until the backend has answered once, these would show and send made-up values.
    for (ListTile *row : {static_cast<ListTile *>(m_twoFactor), static_cast<ListTile *>(m_push),
                             static_cast<ListTile *>(m_autoTopup)})
        row->setEnabled(state.confirmed);

    // Desktop choices are read again from preferences on each redraw, so a switch always shows
    // what is stored.
    const DesktopNotificationSettings desktop(Registry::instance().platform().preferences);
    for (const auto &[type, row] : m_desktopSwitches) {
        // A row that no longer exists is skipped.
        if (row)
            row->setChecked(desktop.isEnabled(type));
    }

    m_startup->setChecked(m_startupEnabled);
    m_startup->setBusy(m_startupBusy);
    // The em dash stands until a version has been read.
    m_version->setValue(m_appVersion.isEmpty() ? QStringLiteral("—") : m_appVersion);
    m_delete->setBusy(state.deletionBusy);

    // Each new failed read is shown once. For example, with `failedReads` at 2 and 1 already
    // shown, one bar appears and later redraws show none.
    if (state.failedReads > m_failuresShown) {
        m_failuresShown = state.failedReads;
        MessageBar::showFailure(this, state.error.value_or(QString()));
    }
}

// A second toggle while one is busy does nothing. `m_startupEnabled` changes only on success, so a
// failure redraws the switch back to its old position.
void AccountSettingsScreen::toggleStartup(bool enabled)
{
    if (m_startupBusy)
        return;
    m_startupBusy = true;
    // Redraws before the system call so the row shows busy.
    redraw();
    QString failure;
    try {
        LaunchAtLogin *launch = Registry::instance().platform().launchAtLogin;
        // A missing service and a refused change are both thrown, so one catch turns either into
        // text.
        if (!launch)
            throw std::runtime_error("launch at login is not available on this system");
        if (!(enabled ? launch->enable() : launch->disable()))
            throw std::runtime_error("the system did not accept the change");
        m_startupEnabled = enabled;
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    m_startupBusy = false;
    redraw();
    // The failure bar comes after the final redraw, which has already reset the switch.
    if (!failure.isEmpty())
        MessageBar::showFailure(this, startupFailure(failure));
}

// Redraws whether or not the write succeeded, so on failure the switch goes back to the stored
// value.
void AccountSettingsScreen::setDesktopNotifications(NotificationType type, bool enabled)
{
    QString failure;
    try {
        DesktopNotificationSettings(Registry::instance().platform().preferences).setEnabled(type, enabled);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    redraw();
    if (!failure.isEmpty())
        MessageBar::showFailure(this, QStringLiteral("Could not change the desktop notification setting: ") + failure);
}

void AccountSettingsScreen::copyEmail()
{
    const QString email = m_holder->state().account.email();
    Clipboard *clipboard = Registry::instance().platform().clipboard;
    // An empty email or a missing clipboard copies nothing and shows no message.
    if (email.isEmpty() || !clipboard)
        return;
    clipboard->setText(email);
    MessageBar::showText(this, QStringLiteral("Email copied"));
}

void AccountSettingsScreen::openLegalPage(const QString &path)
{
    const QString address = BuildSettings::siteBaseUrl() + path;
    UrlOpener *opener = Registry::instance().platform().urlOpener;
    // An address that fails `isWebAddress`, or a missing opener, opens nothing and shows no
    // message.
    if (opener && isWebAddress(address))
        openAddress(*opener, address);
}

void AccountSettingsScreen::changePassword()
{
    // Pushes only when the screen sits inside a navigator.
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(createChangePasswordScreen());
}

// A static coroutine: the screen is reached only through the QPointer, checked at the start and
// after the await.
QCoro::Task<void> AccountSettingsScreen::toggle2fa(QPointer<AccountSettingsScreen> screen, bool enabled)
{
    if (!screen)
        co_return;
    try {
        const std::optional<QString> failure = co_await screen->m_holder->setTwoFactor(enabled);
        if (!screen)
            co_return;
        // The success text is taken from the account state after the change, not from `enabled`.
        if (failure)
            MessageBar::showFailure(screen, *failure);
        else
            MessageBar::showSuccess(screen, screen->state().account.twoFactorEnabled()
                                                ? QStringLiteral("Two-factor authentication enabled")
                                                : QStringLiteral("Two-factor authentication disabled"));
    } catch (...) {
        // Exceptions become a failure bar only while the screen still exists.
        if (screen)
            MessageBar::showFailure(screen, errorText(std::current_exception()));
    }
}

// Only failures are reported. A successful change shows no bar, and the switch follows the
// holder's state.
QCoro::Task<void> AccountSettingsScreen::togglePush(QPointer<AccountSettingsScreen> screen, bool enabled)
{
    if (!screen)
        co_return;
    try {
        const std::optional<QString> failure = co_await screen->m_holder->setPushEnabled(enabled);
        if (screen && failure)
            MessageBar::showFailure(screen, *failure);
    } catch (...) {
        if (screen)
            MessageBar::showFailure(screen, errorText(std::current_exception()));
    }
}

QCoro::Task<void> AccountSettingsScreen::editAutoTopup(QPointer<AccountSettingsScreen> screen)
{
    // Nothing opens before the account is confirmed or while an auto top-up change is running.
    if (!screen || !screen->state().confirmed || screen->state().autoTopupBusy)
        co_return;
    try {
        // Each opening starts from the record as the page holds it now.
        const std::optional<AutoTopupChoice> choice =
            co_await AutoTopupSheet::ask(screen, screen->state().account.autoTopup());
        // No choice means the sheet was closed without one, so nothing is sent.
        if (!screen || !choice)
            co_return;
        const std::optional<QString> failure =
            co_await screen->m_holder->setAutoTopup(choice->enabled, choice->minimumBalanceCents, choice->topupAmountCents);
        if (!screen)
            co_return;
        if (failure)
            MessageBar::showFailure(screen, *failure);
        else
            MessageBar::showSuccess(screen, QStringLiteral("Auto top-up updated"));
    } catch (...) {
        if (screen)
            MessageBar::showFailure(screen, errorText(std::current_exception()));
    }
}

QCoro::Task<void> AccountSettingsScreen::confirmDeleteAccount(QPointer<AccountSettingsScreen> screen)
{
    // A deletion already in progress opens no second dialog.
    if (!screen || screen->state().deletionBusy)
        co_return;
    const AppTheme theme = AppTheme::darkTheme();
    auto *dialog = new Dialog(screen);
    dialog->setObjectName(QStringLiteral("deleteAccountDialog"));
    dialog->setTitle(QStringLiteral("Delete Account"));
    dialog->setTitleColor(theme.error);
    dialog->setText(deleteDialogText());
    auto *field = new TextField;
    field->setObjectName(QStringLiteral("deleteConfirmField"));
    field->setHint(QStringLiteral("DELETE"));
    field->editor()->setInputMethodHints(Qt::ImhUppercaseOnly | Qt::ImhNoPredictiveText);
    field->editor()->setAccessibleName(QStringLiteral("Type DELETE to confirm"));
    dialog->setContent(field);
    dialog->addAnswerButton(QStringLiteral("Cancel"), false)->setObjectName(QStringLiteral("deleteCancelButton"));
    ButtonBase *confirm = dialog->addButton(QStringLiteral("Request deletion"), Dialog::ButtonKind::Destructive);
    confirm->setObjectName(QStringLiteral("deleteConfirmButton"));
    // The dialog may be open when the backend goes out of reach; Enter in the
    // field goes no further than the button could then.
    OfflineGuard::guard(confirm);
    // Takes effect only while the confirm button is enabled. The answer is true only for "DELETE",
    // ignoring case and surrounding spaces; for example, " delete " counts.
    const auto decide = [dialog, field, confirm] {
        if (confirm->isEnabled())
            dialog->done(field->text().trimmed().toUpper() == u"DELETE");
    };
    connect(confirm, &ButtonBase::clicked, dialog, decide);
    connect(field, &TextField::submitted, dialog, decide);

    // The dialog is opened before the field takes focus, so focus lands in the open dialog.
    QCoro::Task<QVariant> answer = dialog->open();
    field->editor()->setFocus(Qt::PopupFocusReason);
    const QVariant given = co_await std::move(answer);
    // An invalid answer or false, from Cancel or any other text, ends the coroutine without
    // sending.
    if (!screen || !given.isValid() || !given.toBool())
        co_return;

    // The request runs only after the screen has been checked again following the dialog.
    QCoro::Task<AccountNotifier::DeletionAnswer> requesting = screen->m_holder->requestDeletion();
    const AccountNotifier::DeletionAnswer deletion = co_await std::move(requesting);
    if (!screen)
        co_return;
    // A present message, even an empty one, means success, and an empty one shows "Request
    // received."; no message means `failure` holds the text.
    if (deletion.message)
        MessageBar::showSuccess(screen,
                                deletion.message->isEmpty() ? QStringLiteral("Request received.") : *deletion.message,
                                deletionMessageDuration);
    else
        MessageBar::showFailure(screen, deletion.failure);
}

} // namespace quorvane
