/*
 * Builds the palette's entries and the shortcut sheet's rows from the same helpers: commandKeys
 * makes the strings the palette hands back when an entry is chosen, and shortcutText makes the key
 * sequences shown beside entries and in the sheet. palettePlaces walks the home tabs, the fixed
 * account pages, the store-section table and then the actions, in that order; keyboardShortcuts
 * lists the palette key, each tab, then the other shortcuts. Both take CommandOptions, and the CSV
 * export entry and row appear only when it allows them.
 */
#include "screens/home/command_catalogue.h"

#include "screens/home/home_tabs.h"

namespace quorvane {

namespace commandKeys {

QString tab(int index)
{
    // Keys are a prefix and an argument, so index 3 gives "tab:3"; storeSection and topUp follow
    // the same pattern with "store:" and "topup:".
    return QStringLiteral("tab:") + QString::number(index);
}

QString storeSection(const QString &section)
{
    return QStringLiteral("store:") + section;
}

QString topUp(int dollars)
{
    return QStringLiteral("topup:") + QString::number(dollars);
}

} // namespace commandKeys

namespace shortcutText {

QString tab(int index)
{
    // Tabs are counted from zero but shown from one: index 0 reads "Alt+1".
    return QStringLiteral("Alt+") + QString::number(index + 1);
}

} // namespace shortcutText

namespace {

// Words that find a tab besides its name.
const char *tabKeywords(int index)
{
    // Indexed by the tab's position in homeTabs(); a position not listed here has no extra words.
    switch (index) {
    case 0: return "home overview sales";
    case 1: return "customers";
    case 2: return "tickets help";
    case 3: return "balance transactions cards money";
    case 4: return "storefront shop";
    default: return "";
    }
}

struct StoreSection
{
    const char *section;
    const char *title;
    const char *icon;
    const char *keywords;
};

// Each row becomes a "Store" place whose key is "store:" plus the first field, e.g.
// "store:currency"; the words in the last field also find it.
constexpr StoreSection storeSections[] = {
    {"store_name", "Store name", "edit", "rename"},
    {"profit_margin", "Profit margin", "percent", "markup price"},
    {"currency", "Currency", "attach_money", "money"},
    {"domain", "Domain", "language", "sub-domain subdomain custom address url"},
    {"payments", "Payments", "credit_card", "stripe manual connect"},
    {"colours", "Colours", "palette", "colors design theme"},
};

// Each amount becomes a "Top up $N" action keyed "topup:N", in this order.
constexpr int topUpAmounts[] = {25, 50, 100, 250};

} // namespace

QList<PaletteEntry> palettePlaces(const CommandOptions &options)
{
    QList<PaletteEntry> places;
    const auto &tabs = homeTabs();
    // Tabs come first, each with its label and filled icon from homeTabs() and its Alt shortcut.
    for (int i = 0; i < int(tabs.size()); ++i)
        places.append(PaletteEntry::place(commandKeys::tab(i), QString::fromLatin1(tabs[std::size_t(i)].label),
                                          QStringLiteral("Tab"), QString::fromLatin1(tabs[std::size_t(i)].filledIcon),
                                          shortcutText::tab(i), QString::fromLatin1(tabKeywords(i))));
    places.append(PaletteEntry::place(commandKeys::accountSettings(), QStringLiteral("Account settings"),
                                      QStringLiteral("Account"), QStringLiteral("person_outline"),
                                      shortcutText::accountSettings(),
                                      QStringLiteral("profile two-factor notifications launch startup version")));
    // Change password has no shortcut, so its shortcut text is left empty.
    places.append(PaletteEntry::place(commandKeys::changePassword(), QStringLiteral("Change password"),
                                      QStringLiteral("Account"), QStringLiteral("lock"), {},
                                      QStringLiteral("security")));
    for (const StoreSection &section : storeSections)
        places.append(PaletteEntry::place(commandKeys::storeSection(QString::fromLatin1(section.section)),
                                          QString::fromLatin1(section.title), QStringLiteral("Store"),
                                          QString::fromLatin1(section.icon), {},
                                          QString::fromLatin1(section.keywords)));

    // Actions follow the places: new ticket, the top-ups, refresh, the optional export, the
    // shortcut sheet and sign out.
    places.append(PaletteEntry::action(commandKeys::newTicket(), QStringLiteral("New ticket"),
                                       QStringLiteral("add_comment"), shortcutText::newTicket(),
                                       QStringLiteral("support help contact")));
    for (const int dollars : topUpAmounts) {
        PaletteEntry topUp = PaletteEntry::action(
            commandKeys::topUp(dollars), QStringLiteral("Top up $") + QString::number(dollars),
            QStringLiteral("add_card"), {}, QStringLiteral("add funds wallet"));
        // Nothing is paid from here: the Wallet opens with the amount chosen.
        topUp.detail = QStringLiteral("Wallet, you confirm");
        places.append(topUp);
    }
    places.append(PaletteEntry::action(commandKeys::refresh(), QStringLiteral("Refresh"), QStringLiteral("refresh"),
                                       shortcutText::refresh(), QStringLiteral("reload")));
    // Offered only when the caller says the shown screen can export.
    if (options.exportCsv)
        places.append(PaletteEntry::action(commandKeys::exportCsv(), QStringLiteral("Export CSV…"),
                                           QStringLiteral("download"), shortcutText::exportCsv(),
                                           QStringLiteral("spreadsheet download save")));
    places.append(PaletteEntry::action(commandKeys::shortcuts(), QStringLiteral("Keyboard shortcuts"),
                                       QStringLiteral("keyboard"), shortcutText::shortcuts(),
                                       QStringLiteral("help keys")));
    // Sign out is last and has no shortcut.
    places.append(PaletteEntry::action(commandKeys::signOut(), QStringLiteral("Sign out"), QStringLiteral("logout"), {},
                                       QStringLiteral("log out logout")));
    return places;
}

QList<KeyboardShortcut> keyboardShortcuts(const CommandOptions &options)
{
    // The palette key heads the sheet, followed by one row per tab in homeTabs() order.
    QList<KeyboardShortcut> rows = {
        {shortcutText::palette(), QStringLiteral("Find anything")},
    };
    const auto &tabs = homeTabs();
    for (int i = 0; i < int(tabs.size()); ++i)
        rows.append({shortcutText::tab(i), QString::fromLatin1(tabs[std::size_t(i)].label) + QStringLiteral(" tab")});
    rows.append({shortcutText::newTicket(), QStringLiteral("New ticket")});
    rows.append({shortcutText::accountSettings(), QStringLiteral("Account settings")});
    // Rows for keys that shortcutText does not name are written out here.
    rows.append({QStringLiteral("F5 or Ctrl+R"), QStringLiteral("Refresh the list on screen")});
    rows.append({QStringLiteral("Ctrl+F"), QStringLiteral("Search clients, on the Clients tab")});
    if (options.exportCsv)
        rows.append({shortcutText::exportCsv(), QStringLiteral("Export the list as CSV")});
    rows.append({QStringLiteral("Escape"), QStringLiteral("Back, or close what is open")});
    rows.append({QStringLiteral("Up, Down, Enter"), QStringLiteral("Choose and open a row")});
    rows.append({QStringLiteral("Delete"), QStringLiteral("Dismiss a notification, remove a saved card")});
    rows.append({QStringLiteral("Enter, Shift+Enter"), QStringLiteral("Send a reply, start a new line")});
    rows.append({QStringLiteral("Ctrl+C"), QStringLiteral("Copy a message in a conversation")});
    rows.append({QStringLiteral("F1 or Ctrl+/"), QStringLiteral("This list of shortcuts")});
    return rows;
}

} // namespace quorvane
