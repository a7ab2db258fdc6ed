#include "screens/home/home_commands.h"

#include "components/dialog.h"
#include "components/modal_overlay.h"
#include "components/pull_to_refresh.h"
#include "navigation/navigator.h"
#include "providers/palette_provider.h"
#include "providers/provider_watch.h"
#include "providers/store_scroll_provider.h"
#include "providers/tickets_provider.h"
#include "providers/wallet_provider.h"
#include "screens/clients/client_detail_screen.h"
#include "screens/clients/clients_tab.h"
#include "screens/home/home_screen.h"
#include "screens/home/home_tabs.h"
#include "screens/home/shortcuts_sheet.h"
#include "screens/palette/command_palette.h"
#include "screens/routes.h"
#include "screens/support/new_ticket_sheet.h"
#include "screens/support/ticket_detail_screen.h"
#include "screens/wallet/wallet_tab.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QTimer>

namespace quorvane {

namespace {

constexpr int storeTabIndex = 4;
constexpr int prepareSearchDelayMs = 500;

// The key sequence the palette answers to, and that a text field must not
// keep for itself (on X11 a line edit deletes to the end of the line with it).
bool isPaletteKey(const QKeyEvent *key)
{
    return key->key() == Qt::Key_K && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

} // namespace

HomeCommands::HomeCommands(HomeScreen *home)
    : QObject(home)
    , m_home(home)
    , m_prepareSearch(new QTimer(this))
{
    // The palette's search is ready before the first Ctrl+K: the lists are
    // folded once they have settled, not in the frames that show them.
    m_prepareSearch->setSingleShot(true);
    m_prepareSearch->setInterval(prepareSearchDelayMs);
    connect(m_prepareSearch, &QTimer::timeout, this, [] { CommandPalette::prepareSearch(); });
    const auto prepareLater = [this] { m_prepareSearch->start(); };
    watch(ticketsProvider, this, prepareLater);
    watch(walletProvider, this, prepareLater);
}

HomeCommands::~HomeCommands()
{
    qApp->removeEventFilter(this);
    // The shortcuts belong to the navigator, which outlives the home screen.
    for (const QPointer<QShortcut> &shortcut : m_shortcuts)
        delete shortcut.data();
    // The palette belongs to the window, which outlives the home screen
    // (sign-out); the next home builds its own.
    if (m_palette) {
        m_palette->hide();
        m_palette->deleteLater();
    }
}

void HomeCommands::attach(QWidget *scope)
{
    if (m_scope || !scope)
        return;
    m_scope = scope;
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), "paletteShortcut", [this] { openPalette(); });
    for (int i = 0; i < homeTabCount; ++i) {
        addShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + i)), "tabShortcut", [this, i] {
            if (m_home->commandsAvailable())
                m_home->goToTab(i);
        });
    }
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), "newTicketShortcut", [this] { runKey(commandKeys::newTicket()); });
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), "accountShortcut",
                [this] { runKey(commandKeys::accountSettings()); });
    addShortcut(QKeySequence(Qt::Key_F1), "shortcutsShortcut", [this] { showShortcuts(); });
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_Slash), "shortcutsShortcut", [this] { showShortcuts(); });
    qApp->installEventFilter(this);
}

void HomeCommands::addShortcut(const QKeySequence &keys, const char *name, std::function<void()> action)
{
    auto *shortcut = new QShortcut(keys, m_scope);
    shortcut->setObjectName(QLatin1String(name));
    // Only while the keyboard is in the navigator's screens: a dialog, a
    // sheet or the palette over them keeps its keys.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, std::move(action));
    m_shortcuts.emplace_back(shortcut);
}

bool HomeCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && m_scope && watched->isWidgetType()
        && isPaletteKey(static_cast<QKeyEvent *>(event))) {
        auto *widget = static_cast<QWidget *>(watched);
        // Consumed without being accepted: the field does not take the key,
        // and the palette's shortcut gets it.
        if (widget == m_scope || m_scope->isAncestorOf(widget))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

CommandOptions HomeCommands::options() const
{
    // "Export CSV…" is offered while a tab that can export its list is the screen shown.
    CommandOptions options;
    options.exportCsv = topScreen() == m_home
        && (qobject_cast<WalletTab *>(m_home->currentTab()) || qobject_cast<ClientsTab *>(m_home->currentTab()));
    return options;
}

QList<PaletteEntry> HomeCommands::places() const
{
    return palettePlaces(options());
}

QWidget *HomeCommands::topScreen() const
{
    Navigator *navigator = Navigator::of(m_home);
    QWidget *top = navigator ? navigator->top() : nullptr;
    return top ? top : m_home;
}

void HomeCommands::openPalette()
{
    // One overlay at a time: a palette, dialog or sheet already open keeps the keyboard.
    if (!m_home->commandsAvailable() || ModalOverlay::isOpenIn(m_home->window()))
        return;
    choose(QPointer<HomeCommands>(this));
}

CommandPalette *HomeCommands::palette()
{
    QWidget *window = topScreen()->window();
    if (m_palette && m_palette->parentWidget() != window)
        delete m_palette.data();
    if (!m_palette)
        m_palette = new CommandPalette(window);
    return m_palette;
}

QCoro::Task<void> HomeCommands::choose(QPointer<HomeCommands> self)
{
    try {
        QCoro::Task<std::optional<PaletteEntry>> choosing = self->palette()->choose(self->places());
        const std::optional<PaletteEntry> chosen = co_await std::move(choosing);
        if (self && chosen)
            self->run(*chosen);
    } catch (...) {
        // Opening what was chosen raised: the window stays as it was.
    }
}

void HomeCommands::showShortcuts()
{
    if (!m_home->commandsAvailable() || ModalOverlay::isOpenIn(m_home->window()))
        return;
    ShortcutsSheet::open(topScreen(), keyboardShortcuts(options()));
}

void HomeCommands::run(const PaletteEntry &entry)
{
    if (!m_home->commandsAvailable())
        return;
    // Signing out is not a place to come back to.
    if (entry.key != commandKeys::signOut())
        Registry::instance().read(paletteProvider).remember(entry);
    switch (entry.kind) {
    case PaletteKind::client:
        openClient(entry);
        break;
    case PaletteKind::ticket:
        openTicket(entry);
        break;
    case PaletteKind::transaction:
        openTransaction(entry);
        break;
    case PaletteKind::place:
    case PaletteKind::action:
        runKey(entry.key);
        break;
    }
}

void HomeCommands::runKey(const QString &key)
{
    if (!m_home->commandsAvailable() || ModalOverlay::isOpenIn(m_home->window()))
        return;
    if (key.startsWith(u"tab:")) {
        bool ok = false;
        const int index = key.mid(4).toInt(&ok);
        if (ok && index >= 0 && index < homeTabCount)
            m_home->goToTab(index);
    } else if (key.startsWith(u"store:")) {
        // The store tab serves the request when it shows, or at once when it already does.
        Registry::instance().read(storeScrollTargetProvider).set(key.mid(6));
        m_home->goToTab(storeTabIndex);
    } else if (key.startsWith(u"topup:")) {
        bool ok = false;
        const int dollars = key.mid(6).toInt(&ok);
        if (ok && dollars > 0)
            chooseTopUp(dollars);
    } else if (key == commandKeys::accountSettings()) {
        if (topScreen()->objectName() != u"accountSettingsScreen")
            pushScreen(createAccountSettingsScreen());
    } else if (key == commandKeys::changePassword()) {
        if (topScreen()->objectName() != u"changePasswordScreen")
            pushScreen(createChangePasswordScreen());
    } else if (key == commandKeys::newTicket()) {
        NewTicketSheet::open(topScreen());
    } else if (key == commandKeys::refresh()) {
        refreshShown();
    } else if (key == commandKeys::exportCsv()) {
        exportShown();
    } else if (key == commandKeys::shortcuts()) {
        showShortcuts();
    } else if (key == commandKeys::signOut()) {
        confirmSignOut(QPointer<HomeCommands>(this));
    }
}

void HomeCommands::pushScreen(QWidget *screen)
{
    if (Navigator *navigator = Navigator::of(m_home))
        navigator->push(screen);
    else
        delete screen;
}

void HomeCommands::openClient(const PaletteEntry &entry)
{
    if (auto *shown = qobject_cast<ClientDetailScreen *>(topScreen()); shown && shown->clientId() == entry.id)
        return;
    pushScreen(new ClientDetailScreen(entry.id, entry.title));
}

void HomeCommands::openTicket(const PaletteEntry &entry)
{
    if (auto *shown = qobject_cast<TicketDetailScreen *>(topScreen()); shown && shown->ticketId() == entry.id)
        return;
    // The status as the list holds it now; the remembered one for a ticket it no longer holds.
    TicketStatus status = entry.ticketStatus;
    QString subject = entry.title;
    for (const Ticket &ticket : Registry::instance().read(ticketsProvider).state().tickets) {
        if (ticket.id() == entry.id) {
            status = ticket.status();
            subject = ticket.subject();
            break;
        }
    }
    pushScreen(new TicketDetailScreen(entry.id, subject, status));
}

void HomeCommands::openTransaction(const PaletteEntry &entry)
{
    if (!m_home->goToTab(walletTabIndex))
        return;
    if (auto *wallet = qobject_cast<WalletTab *>(m_home->currentTab()))
        wallet->showTransaction(entry.transaction());
}

void HomeCommands::chooseTopUp(int dollars)
{
    if (!m_home->goToTab(walletTabIndex))
        return;
    if (auto *wallet = qobject_cast<WalletTab *>(m_home->currentTab()))
        wallet->chooseAmount(dollars);
}

void HomeCommands::exportShown()
{
    if (topScreen() != m_home)
        return;
    if (auto *wallet = qobject_cast<WalletTab *>(m_home->currentTab()))
        wallet->exportCsv();
    else if (auto *clients = qobject_cast<ClientsTab *>(m_home->currentTab()))
        clients->exportCsv();
}

void HomeCommands::refreshShown()
{
    // What F5 does on the screen shown: its list's refresh.
    for (PullToRefresh *pull : topScreen()->findChildren<PullToRefresh *>()) {
        if (pull->isVisible()) {
            pull->refresh();
            return;
        }
    }
}

QCoro::Task<void> HomeCommands::confirmSignOut(QPointer<HomeCommands> self)
{
    if (self->m_askingSignOut)
        co_return;
    self->m_askingSignOut = true;
    try {
        auto *dialog = new Dialog(self->topScreen());
        dialog->setObjectName(QStringLiteral("signOutDialog"));
        dialog->setTitle(QStringLiteral("Sign out?"));
        dialog->setText(QStringLiteral("You will need your e-mail and password to sign in again."));
        dialog->addAnswerButton(QStringLiteral("Cancel"), false);
        dialog->addAnswerButton(QStringLiteral("Sign out"), true, Dialog::ButtonKind::Destructive);
        QCoro::Task<QVariant> answering = dialog->open();
        const bool confirmed = (co_await std::move(answering)).toBool();
        if (!self)
            co_return;
        self->m_askingSignOut = false;
        if (confirmed && self->m_home->commandsAvailable())
            self->m_home->signOut();
    } catch (...) {
        if (self)
            self->m_askingSignOut = false;
    }
}

} // namespace quorvane
