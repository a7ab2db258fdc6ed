#pragma once

#include "models/palette_entry.h"
#include "screens/home/command_catalogue.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QKeySequence;
class QShortcut;
class QTimer;

namespace quorvane {

class CommandPalette;
class HomeScreen;

// The signed-in window's commands: the "Find anything" palette (Ctrl+K and
// the app bar's search button), what its results open, and the shortcuts
// that reach the same places without it: Alt+1 … Alt+5 for the tabs, Ctrl+N
// for a new ticket, Ctrl+, for the account settings, F1 or Ctrl+/ for the
// sheet of every shortcut.
//
// The shortcuts live on the navigator the home screen stands in, so they
// work on the screens pushed above it as well; they do nothing while a
// dialog, sheet or the palette has the keyboard, while a screen above the
// home screen refuses to be left (the setup wizard), and while the forced
// update stands in. Going to a tab leaves the screens pushed above the home
// screen; a client, a ticket or a page opens on top of what is shown.
class HomeCommands final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeCommands)

public:
    explicit HomeCommands(HomeScreen *home);
    ~HomeCommands() override;

    // Puts the shortcuts on `scope` (once): the navigator, or the home screen
    // itself when it stands in none.
    void attach(QWidget *scope);

    // The places and actions offered now.
    CommandOptions options() const;
    QList<PaletteEntry> places() const;

    void openPalette();
    void showShortcuts();
    // Opens a result of the palette (and puts it first in the recent list).
    void run(const PaletteEntry &entry);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addShortcut(const QKeySequence &keys, const char *name, std::function<void()> action);
    void runKey(const QString &key);
    void openClient(const PaletteEntry &entry);
    void openTicket(const PaletteEntry &entry);
    void openTransaction(const PaletteEntry &entry);
    void chooseTopUp(int dollars);
    // What "Export CSV…" runs: the shown tab's export, where it has one.
    void exportShown();
    void refreshShown();
    void pushScreen(QWidget *screen);
    // The screen on top of the navigator (the home screen when it stands in none).
    QWidget *topScreen() const;
    // The palette of this home, built at the first Ctrl+K and opened again after.
    CommandPalette *palette();

    static QCoro::Task<void> choose(QPointer<HomeCommands> self);
    static QCoro::Task<void> confirmSignOut(QPointer<HomeCommands> self);

    HomeScreen *m_home;
    QPointer<QWidget> m_scope;
    std::vector<QPointer<QShortcut>> m_shortcuts;
    QPointer<CommandPalette> m_palette;
    // Folds the lists for the palette's search a while after they change.
    QTimer *m_prepareSearch;
    bool m_askingSignOut = false;
};

} // namespace quorvane
