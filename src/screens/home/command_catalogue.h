#pragma once

#include "models/palette_entry.h"

#include <QList>
#include <QString>

namespace quorvane {

// What the window offers beyond its controls: the places and actions the
// palette lists (each with the shortcut that does the same), and the sheet
// of every shortcut. One table, so that the palette and the sheet never
// tell different keys.
namespace commandKeys {
// Palette keys of the places and actions.
QString tab(int index);            // "tab:3"
QString storeSection(const QString &section); // "store:currency"
QString topUp(int dollars);        // "topup:50"
inline QString accountSettings() { return QStringLiteral("account_settings"); }
inline QString changePassword() { return QStringLiteral("change_password"); }
inline QString newTicket() { return QStringLiteral("new_ticket"); }
inline QString refresh() { return QStringLiteral("refresh"); }
inline QString exportCsv() { return QStringLiteral("export_csv"); }
inline QString shortcuts() { return QStringLiteral("shortcuts"); }
inline QString signOut() { return QStringLiteral("sign_out"); }
} // namespace commandKeys

// The key sequences, as the user reads them.
namespace shortcutText {
inline QString palette() { return QStringLiteral("Ctrl+K"); }
QString tab(int index); // "Alt+1" for the first tab
inline QString newTicket() { return QStringLiteral("Ctrl+N"); }
inline QString accountSettings() { return QStringLiteral("Ctrl+,"); }
inline QString refresh() { return QStringLiteral("F5"); }
inline QString exportCsv() { return QStringLiteral("Ctrl+E"); }
inline QString shortcuts() { return QStringLiteral("F1"); }
} // namespace shortcutText

struct CommandOptions
{
    // The shown screen can export its list as CSV ("Export CSV…" is offered).
    bool exportCsv = false;
};

// Every tab, the account pages, the store's sections, then the actions.
QList<PaletteEntry> palettePlaces(const CommandOptions &options = {});

struct KeyboardShortcut
{
    QString keys;
    QString what;
};

// Every shortcut of the window, for the sheet F1 shows.
QList<KeyboardShortcut> keyboardShortcuts(const CommandOptions &options = {});

} // namespace quorvane
